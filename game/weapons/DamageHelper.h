// The once-per-swing hit registry. An enemy touched by the player's blade
// lists itself here before taking the hit, and a listed enemy is not hit
// again until the swing's animation state ends and the list is emptied, so
// a blade touching several colliders of one enemy in one swing hits it once.
// Shared by the whole game; everything is static.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/GameSession.h"

class DamageHelper : public ink::Component {
public:
    struct ProgramPart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Program;
        // Room taken with the program, not on the first hit of a fight.
        std::vector<ink::Ref<ink::Component>> damaged = [] {
            std::vector<ink::Ref<ink::Component>> v;
            v.reserve(32);
            return v;
        }();
    };
    // Enemies (and bosses) hit by the current swing.
    static constexpr ink::SessionValue<&ProgramPart::damaged> damaged{};

    static void AddDamaged(ink::Component* enemy);
    // True while the list holds the enemy and the enemy still exists.
    static bool IsDamaged(const ink::Component* enemy);
    static void ClearDamaged();
};
