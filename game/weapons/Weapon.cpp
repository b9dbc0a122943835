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

void Weapon::onFirstRun() {
    if (Stats* s = stats.get()) damage = DamageFor(weaponDamage, s->damageFactor);
}

float Weapon::DamageFor(float w, float f) {
    const float a = 0.1f * f;
    float b = 100 * a / (a + 3);
    if (b > w) {
        // With no base damage the compression has no finite value; such a
        // weapon gets no bonus rather than an endless one.
        if (w <= 0) return w;
        b = w + 2 * b / w;
    }
    return w + b;
}

Stats* Weapon::playerStats() const { return stats.get(); }
