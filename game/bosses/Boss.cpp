#include "game/bosses/Boss.h"

#include <algorithm>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Registry.h"
#include "game/cameras/CamerasController.h"
#include "game/core/EventSystem.h"
#include "game/core/LevelState.h"
#include "game/core/Stats.h"
#include "game/finishing/FinishingSystem.h"
#include "game/levels/UI.h"
#include "game/sound/SoundManager.h"

using ink::Object;
using ink::Vec3;

namespace {
// Length of the snapping ray, in world units: any ground a boss could
// stand on is closer.
constexpr float kGroundRay = 100;
// The ray starts this far above the boss's root, which sits at its feet: a
// ray starting on the ground's surface would not see it.
constexpr float kRayLift = 1;
}  // namespace

namespace boss_rules {

// Two percent of the maximum, but at least 1: 300 health gives 6, while 30 gives 1 rather than
// 0.6.
float stunThreshold(float maxHp) { return std::max(maxHp * 2 / 100, 1.0f); }

// A blow that would kill is cut to leave 1 health: 50 damage against 40 becomes 39.
float clampedDamage(float damage, float hp) { return damage < hp ? damage : hp - 1; }

void snapToGround(Enemy& boss) {
    if (boss.isDead()) return;
    if (const ink::Body* b = boss.object().get<ink::Body>(); b && b->bodyType() == ink::BodyType::Kinematic) return;
    ink::Transform& t = boss.transform();
    const Vec3 pos = t.position();
    const auto hit =
        ink::physics::raycast({pos.x, pos.y + kRayLift}, {0, -1}, kGroundRay + kRayLift, boss.m_WhatIsGround);
    if (!hit) return;
    const Object* check = boss.m_GroundCheck.get();
    const float above = check ? pos.y - check->transform().position().y : 0;
    t.setPosition({pos.x, hit->point.y + above, 0});
}

ink::Routine stunRoutine(Enemy& boss, bool blocked) {
    if (blocked) co_return;
    boss.isStunned = true;
    boss.Sleep();
    ink::log::info("Стан ", boss.object().name());
    boss.showStunLabel();
    FinishingSystem::AddStunned(&boss);
    co_await ink::WaitGame{boss.timeStun};
    boss.isStunned = false;
    ink::log::info("СтанCнят ", boss.object().name());
    boss.WakeUp();
    FinishingSystem::RemoveStunned(&boss);
    boss.hideStunLabel();
}

void multiplyCoins(Enemy& boss, int multiplier) {
    if (LevelState::isFinished()) return;
    if (Stats* st = boss.stat.get()) st->coins *= multiplier;
}

}  // namespace boss_rules

INK_COMPONENT(Boss) {
    c.base<Enemy>();
    c.field("heightCheck", &Boss::heightCheck);
    c.field("GoldMultipler", &Boss::GoldMultipler);
    c.field("distanceToNearAttack", &Boss::distanceToNearAttack);
    c.field("distanceToFarAttack", &Boss::distanceToFarAttack);
    c.field("VisionX", &Boss::VisionX).range(0, 10000);
    c.op("PlaySound", &Boss::PlaySound);
    c.op("RemoveBoss", &Boss::RemoveBoss);
    c.op("CameraShake", &Boss::CameraShake);
}

// The base runs first, and a boss that is dead after it gets no health bar and no multiplied
// coins. The maximum is taken from the health at this moment.
void Boss::onFirstRun() {
    Enemy::onFirstRun();
    if (isDead()) return;
    animator = object().get<ink::Animator>();
    if (Stats* st = stat.get()) maxHP = st->healtPoint;
    UI::ShowBossHealthbar();
    boss_rules::multiplyCoins(*this, GoldMultipler);
}

// Snapping comes after the base's frame, so it corrects the position that frame left behind.
void Boss::onFrame() {
    Enemy::onFrame();
    GroundStep();
}

void Boss::GroundStep() { boss_rules::snapToGround(*this); }

// The event fires on each call, whatever the base did with the damage.
void Boss::Damage(float value) {
    Enemy::Damage(value);
    EventSystem::TriggerEvent(EventKey::DamageOnBoss);
}

void Boss::Sleep() {
    Enemy::Sleep();
    sleep = true;
    ink::log::info("Жду Пиздюлей");
}

void Boss::WakeUp() {
    Enemy::WakeUp();
    sleep = false;
}

void Boss::PlaySound(ink::AudioClip* clip) {
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlaySingle(clip);
}

void Boss::CameraShake(float duration) { CamerasController::Shake(duration); }

void Boss::StunForGood() {
    timeStun = kStunForGood;
    StartStun();
}

void Boss::EndLevelWithBoss(const char* completeOperation) {
    // The level ends with its boss, as a cleared map does: the clock and the
    // spawners stop now, the level is completed a second later. The endless
    // waves go on past a boss.
    if (!LevelState::isEndless() && LevelState::end(LevelOutcome::Completed))
        callLater(completeOperation, kCompleteAfter);
    callLater("RemoveBoss", kRemoveAfter);
}

void Boss::RemoveBoss() { object().removeComponent(*this); }
