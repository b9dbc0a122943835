// The visual reaction to a hit on the player: fires the "On" trigger of the
// controller on its object whenever damage reaches the player.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Animator;
}

class PlayerDamageEffect : public ink::Component {
public:
    ink::Ref<ink::Animator> animator;

    void onActivate() override;

    // The damage itself does not matter here.
    void EffectOn(float any);
};
