/*
 * Turns a weapon's contacts into a flag on its wielder. Area and collision callbacks both end in
 * touch, which sets weaponCollision for an object tagged Player and never clears it.
 */
#include "game/enemies/EnemyWeapon.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/enemies/EnemyArmored.h"

INK_COMPONENT(EnemyWeapon) {
    c.field("eA", &EnemyWeapon::eA);
    c.field("Slash", &EnemyWeapon::Slash);
}

void EnemyWeapon::onCreate() {
    // The search upward runs only when content named no wielder.
    if (!eA) eA = object().getInParent<EnemyArmored>();
}

void EnemyWeapon::touch(const ink::Object& other) {
    if (!other.compareTag("Player")) return;
    if (EnemyArmored* a = eA.get()) a->weaponCollision = true;
}

void EnemyWeapon::onAreaEnter(ink::Collider& other) { touch(other.object()); }

void EnemyWeapon::onCollisionEnter(const ink::Collision& collision) {
    if (collision.object) touch(*collision.object);
}

void EnemyWeapon::OnDestriyWeapon() {
    if (ink::Object* s = Slash.get()) s->setActive(false);
}
