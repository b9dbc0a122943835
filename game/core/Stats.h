// The health, damage, armor and reward record of a fighter. The player
// keeps its maximum health here (its current health lives on Player); an
// enemy keeps its current health here and dies through its IDestroyable
// when it runs out.
#pragma once

#include "engine/scene/Component.h"

// Health this close to zero is none: a run of fractional blows can leave a
// float at 1.5e-8, and a fighter on that is dead, not alive on a sliver. No
// blow in the game deals as little as this. Every test of health against
// zero goes through here.
inline constexpr float kHealthTolerance = 1e-4f;
inline bool healthIsGone(float health) { return health <= kHealthTolerance; }

class Stats : public ink::Component {
public:
    // Configured.
    float healtPoint = 0;  // spelling kept: content sets it by this name
    float speed = 1;
    int MaxExpPoint = 0;
    int MinExpPoint = 0;
    int coins = 0;
    float damage = 1;
    float damageFactor = 0;
    float armor = 0;
    float healthRegen = 0;  // health per second

    void OnDamage(float damage);
    // What is left of `damage` after `armor`: damage / (1 + 0.17 * armor).
    static float CalculationArmor(float armor, float damage);
    // A blow of base damage `w` struck with damage factor `f`.
    static float DamageWithFactor(float w, float f);
};
