// The parent of every live enemy of a map: its children are the live
// enemies, so its child count is what the level's clear check reads. It also
// keeps the live-enemy counter, the cap test of the spawners and the enemy
// strength factor of the map.
#pragma once

#include <cstddef>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/FightState.h"
#include "game/core/GameSession.h"

class Battleground : public ink::Component {
public:
    // Configured: the map's enemy strength factor.
    float p_GlobalPower = 1;
    // Enemies spawned onto it beyond those placed, before its list grows.
    static constexpr std::size_t kRoomForEnemies = 32;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<Battleground> instance{};
        bool IsLocked{false};
        int Child{0};
    };
    // The registered battleground; empty once its object is gone.
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};
    // Result of the last cap test: live enemies have reached the cap.
    static constexpr ink::SessionValue<&ScenePart::IsLocked> IsLocked{};
    // Live enemies.
    static constexpr ink::SessionValue<&ScenePart::Child> Child{};
    // Strength factor every enemy reads when it starts.
    static constexpr ink::SessionValue<&FightState::Scene::globalPower> globalPower{};

    // A second battleground in a scene removes itself, after lending the
    // map its strength factor.
    void onCreate() override;
    // Enemies placed in the scene by hand count as live.
    void onFirstRun() override;

    static void BGLock(float MaxEnemyOneTime);
    // Children of the registered battleground; 0 without one.
    static int liveCount();
};
