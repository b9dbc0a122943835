// Keeps the animation on its own object at real-time speed whatever the
// global time scale (a menu figure that moves on while the game is slowed).
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Animator;
}

class AnimationSpeedKeeper : public ink::Component {
public:
    ink::Ref<ink::Animator> animator;  // its own, taken when first run

    void onFirstRun() override;
    // At a scale of 0 there is no finite speed to set: the last one stays.
    void onFrame() override;
};
