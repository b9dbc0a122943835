/*
 * Gates the base enemy's step, blow, damage and death behind flags and a weapon handle, then
 * defers to Enemy; only the armed blow replaces the base one, needing a touch flagged beforehand.
 */
#include "game/enemies/EnemyArmored.h"

#include "engine/log/Log.h"
#include "engine/scene/Registry.h"
#include "game/core/EventSystem.h"
#include "game/core/Stats.h"
#include "game/enemies/EnemyWeapon.h"

INK_COMPONENT(EnemyArmored) {
    c.base<Enemy>();
    c.field("FreezMomingInAnim", &EnemyArmored::FreezMomingInAnim);
    c.field("eW", &EnemyArmored::eW);
    c.field("Immunity", &EnemyArmored::Immunity);
    c.op("WeaponAttack", &EnemyArmored::WeaponAttack);
    c.op("AbsoluteImmunity", &EnemyArmored::AbsoluteImmunity);
}

void EnemyArmored::onPhysicsStep() {
    // Skips the whole base step, so the player's position is not refreshed and the body is not
    // kept awake either.
    if (FreezMomingInAnim) return;
    Enemy::onPhysicsStep();
}

// No developer keys on an armored figure.
void EnemyArmored::onFrame() {}

void EnemyArmored::Attack() {
    if (!eW) {
        Enemy::Attack();
        return;
    }
    if (isDead() || isAsleep() || isStunned) return;
    ink::log::info("я с пухой");
    // Read and cleared before the test, so one touch pays for one blow at most.
    const bool touched = weaponCollision;
    weaponCollision = false;
    if (!touched) return;
    ink::log::info("бью по ебалу");
    if (Stats* st = stat.get()) EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, st->damage);
}

void EnemyArmored::WeaponAttack(bool wc) { weaponCollision = wc; }

void EnemyArmored::Damage(float value) {
    // Also skips the knockback and flinch, not just the health loss.
    if (Immunity) return;
    Enemy::Damage(value);
}

void EnemyArmored::AbsoluteImmunity(int enabled) { Immunity = enabled != 0; }

void EnemyArmored::Destroy(ink::Vec3 direction) {
    if (isDead()) return;
    if (EnemyWeapon* w = eW.get()) w->OnDestriyWeapon();
    Enemy::Destroy(direction);
}
