// Every damaging object of the player: the melee weapon, its projectiles,
// the spells. An enemy touched by one reads `damage` and `stunningAttack`
// and registers the hit itself.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/items/Wearer.h"

namespace ink {
class Collider;
}  // namespace ink
namespace Items {
class Weapon;
}  // namespace Items
class Stats;

class Weapon : public ink::Component, public Wielded {
public:
    // Damage per registered hit, computed at the first run.
    float damage = 0;
    // The base damage: the equipped item's, or configured.
    float weaponDamage = 0;
    // Whether a hit of the current swing stuns.
    bool stunningAttack = false;
    // The equipped item; it receives the experience.
    Items::Weapon* itemWeapon = nullptr;
    ink::Ref<ink::Collider> coll;

    // Looks up the player's Stats and switches the own collider off: the
    // attack animations switch it on while the blade travels.
    void onCreate() override;
    // The damage from the base and the player's damage upgrade.
    void onFirstRun() override;

    // The upgrade adds at most 100 and approaches that slowly; a bonus above
    // the base damage is compressed to w + 2b/w.
    static float DamageFor(float weaponDamage, float damageFactor);

    void setItemDamage(float d) override { weaponDamage = d; }
    void setItemWeapon(Items::Weapon* item) override { itemWeapon = item; }

    Stats* playerStats() const;

private:
    ink::Ref<Stats> stats;
};
