/*
 * Sets up what the player's weapons share: creation finds the player's Stats and the object's own
 * collider, and the first run turns weaponDamage into damage.
 */
#include "game/weapons/Weapon.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "game/core/Stats.h"

INK_COMPONENT(Weapon) {
    c.field("damage", &Weapon::damage);
    c.field("weaponDamage", &Weapon::weaponDamage);
    c.field("stunningAttack", &Weapon::stunningAttack);
}

void Weapon::onCreate() {
    if (ink::Scene* s = scene())
        if (ink::Object* player = s->findWithTag("Player")) stats = player->get<Stats>();
    coll = object().get<ink::Collider>();
    if (ink::Collider* c = coll.get()) c->setEnabled(false);
}

// Without Stats, damage keeps its configured value. A weaponDamage set after this has run does not
// reach damage.
void Weapon::onFirstRun() {
    if (Stats* s = stats.get()) damage = DamageFor(weaponDamage, s->damageFactor);
}

float Weapon::DamageFor(float w, float f) { return Stats::DamageWithFactor(w, f); }

Stats* Weapon::playerStats() const { return stats.get(); }
