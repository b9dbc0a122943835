/*
 * Marks and shows a weapon's blow on the minion before looking for its Weapon, so an object
 * without one costs it no health.
 */
#include "game/bosses/Boss1Minion.h"

#include "engine/scene/Registry.h"
#include "game/weapons/DamageHelper.h"
#include "game/weapons/Weapon.h"

INK_COMPONENT(Boss1Minion) { c.base<Enemy>(); }

void Boss1Minion::TakeWeaponHit(ink::Object& weapon, ink::Vec3 p) {
    DamageHelper::AddDamaged(this);
    showHit(p);
    if (const Weapon* w = weapon.getInParent<Weapon>()) Damage(w->damage);
}

void Boss1Minion::LevelEnd() {
    Enemy::LevelEnd();
    Sleep();
}
