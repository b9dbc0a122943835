// The boss health bar on the HUD ("Healthbar Boss"): shown when the boss
// enters the fight, it follows the boss's health, shrinking from its right
// end, and empties when the boss dies.
#pragma once

#include <optional>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/GameSession.h"

namespace ink {
class Image;
}  // namespace ink

class Boss;
class BossEnemy;
class Enemy;
class Stats;

class EnemyHB : public ink::Component {
public:
    // Configured: the bar graphic, stretched across its parent.
    ink::Ref<ink::Image> bar;

    // Set when first run.
    float Maxhp = 0;  // kept for content; the bar reads the boss's own maximum
    float sizeX = 0;
    ink::Ref<Stats> stats;
    ink::Ref<Boss> boss2;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<BossEnemy> boss{};
        ink::Ref<EnemyHB> instance{};
    };
    // The melee boss of the running level, registered by the boss itself.
    static constexpr ink::SessionValue<&ScenePart::boss> boss{};
    // The bar of the running level, once it has shown.
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};

    void onFirstRun() override;
    // Redraws the bar; heard on DamageOnBoss.
    void SetValue();
    // Heard on EnemyDestroyed: the boss's death empties the bar.
    void OnEnemyDestroyed();

    // The health the bar stands for: the boss's, 0 once it died. Empty when
    // no bar has shown in this scene (no boss came).
    static std::optional<float> shownHealth();

private:
    // The boss the bar follows, while it lives.
    const Enemy* liveBoss() const;
    // This bar's health: the boss's, 0 once it died, empty before a boss.
    std::optional<float> healthNow() const;
    float maximum() const;
    bool hadBoss_ = false;
};
