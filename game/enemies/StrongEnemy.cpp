/*
 * Moves an enemy between charging, eating and plain walking as the player enters, stays in and
 * leaves its trigger area. Charge sets the animator flag and the speed together, and works from
 * the walking speed stored on first run, so the repeated calls from onAreaStay do not compound the
 * factor.
 */
#include "game/enemies/StrongEnemy.h"

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Registry.h"

namespace {
constexpr float kChargeFactor = 1.5f;
}

INK_COMPONENT(StrongEnemy) {
    c.base<Enemy>();
    c.op("Charge", &StrongEnemy::Charge);
}

void StrongEnemy::onCreate() {
    Enemy::onCreate();
    flames.take(object());
}

void StrongEnemy::onFirstRun() {
    Enemy::onFirstRun();
    current_Speed = speed;
    speedTaken_ = true;
}

void StrongEnemy::onPhysicsStep() {
    Enemy::onPhysicsStep();
    // onAreaEnter and onAreaStay ignore a stunned figure, so without this the flag could stay up
    // through the stun.
    if (isStunned) clearChargeFlag();
}

void StrongEnemy::clearChargeFlag() {
    if (ink::Animator* a = chargeAnimator(); a && a->getBool("Charge")) a->setBool("Charge", false);
}

ink::Animator* StrongEnemy::chargeAnimator() const {
    ink::Animator* a = m_Anim.get();
    return a && a->hasParameter("Charge") ? a : nullptr;
}

void StrongEnemy::Charge(bool charge) {
    ink::Animator* a = chargeAnimator();
    if (!a) return;
    a->setBool("Charge", charge);
    // A walking speed of 2 gives 3 while charging and exactly 2 again afterwards.
    setSpeed(charge ? current_Speed * kChargeFactor : current_Speed);
}

void StrongEnemy::setSpeed(float chargeSpeed) {
    if (speedTaken_) speed = chargeSpeed;
}

bool StrongEnemy::hearsPlayer(const ink::Collider& other) const {
    return !isDead() && !isAsleep() && !isStunned && isPlayerObject(other.object());
}

void StrongEnemy::onAreaEnter(ink::Collider& other) {
    Enemy::onAreaEnter(other);
    if (!hearsPlayer(other)) return;
    Eating(false);
    Charge(true);
}

void StrongEnemy::onAreaStay(ink::Collider& other) {
    if (!hearsPlayer(other)) return;
    const float d = (playerPos - transform().position()).length();
    if (d < distanceToAttack) {
        Eating(true);
        Charge(false);
    } else {
        Charge(true);
        Eating(false);
    }
}

void StrongEnemy::onAreaExit(ink::Collider& other) {
    // Unlike entering and staying, leaving also counts while stunned or asleep; otherwise a player
    // who left during a stun would leave the charge speed set.
    if (isDead() || !isPlayerObject(other.object())) return;
    Eating(false);
    Charge(false);
}

void StrongEnemy::Sleep() {
    Enemy::Sleep();
    Charge(false);
    clearChargeFlag();
}

void StrongEnemy::Destroy(ink::Vec3 direction) {
    if (isDead()) return;
    flames.putOut();
    Enemy::Destroy(direction);
}
