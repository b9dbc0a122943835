// The desert golem's sand wave: a trigger area that the golem's far attack
// shows. A player caught in it is stunned once, on entering, and pushed
// away from the golem for as long as they stay in it.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Collider;
}

class BossGolemDesert;
class Player;

class SandWaveHelper : public ink::Component {
public:
    // Found when first run: the scene's player and golem.
    ink::Ref<Player> player;
    ink::Ref<BossGolemDesert> boss;

    static constexpr float kStunSeconds = 5.8f;

    void onFirstRun() override;
    void onAreaEnter(ink::Collider& other) override;
    void onAreaStay(ink::Collider& other) override;
};
