/*
 * Turns a StrongEnemy into a shooter. Charge sets the animator flag and halts the walk, the clip
 * calls RangetAttack by its registered name, and that hands the stored damage to the gun.
 */
#include "game/enemies/EnemyRanger.h"

#include "engine/animation/Animator.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/core/Stats.h"
#include "game/enemies/NewGun.h"

INK_COMPONENT(EnemyRanger) {
    c.base<StrongEnemy>();
    c.op("RangetAttack", &EnemyRanger::RangetAttack);
}

void EnemyRanger::onCreate() {
    weapon = object().getInChildren<NewGun>(true);
    StrongEnemy::onCreate();
}

void EnemyRanger::onFirstRun() {
    StrongEnemy::onFirstRun();
    // Copied once, so later changes to Stats do not reach the shots.
    if (Stats* st = stat.get()) damage = st->damage;
}

void EnemyRanger::Charge(bool charge) {
    ink::Animator* a = chargeAnimator();
    if (!a) return;
    a->setBool("Charge", charge);
    setSpeed(charge ? 0.0f : current_Speed);
}

void EnemyRanger::RangetAttack() {
    // A clip may still be sampled in the frame the figure died or fell asleep.
    if (isDead() || isAsleep() || isStunned) return;
    if (NewGun* g = weapon.get()) g->Shot(damage);
}

void EnemyRanger::Sleep() {
    StrongEnemy::Sleep();
    clearChargeFlag();
}

void EnemyRanger::Destroy(ink::Vec3 direction) {
    // The base makes the same check, but too late to keep a second call from reaching the gun.
    if (isDead()) return;
    if (NewGun* g = weapon.get()) g->WeaponDestrouy();
    StrongEnemy::Destroy(direction);
}
