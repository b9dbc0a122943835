/*
 * Drives a melee boss from its first run to the end of the level. A routine watches the player's
 * distance and sets the walking direction, the speed and the animator's bools; the strike then
 * arrives through Attack, which turns it into damage on the player. BossWeapon raises
 * weaponCollision on contact and Attack uses it up, so the two meet only in that flag. Blows wear
 * the boss down to a health threshold, where it is stunned and a ColdWeapon blow hands it to
 * FinishingSystem. Destroy sets Sdoh, which stops the detector, Attack and the weapon's reports.
 */
#include "game/bosses/BossEnemy.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/random/Random.h"
#include "engine/scene/Registry.h"
#include "game/bosses/EnemyHB.h"
#include "game/core/EventSystem.h"
#include "game/core/LevelState.h"
#include "game/core/Stats.h"
#include "game/effects/SpecialEffect3.h"
#include "game/finishing/FinishingSystem.h"
#include "game/levels/UI.h"
#include "game/sound/SoundManager.h"
#include "game/weapons/ColdWeapon.h"
#include "game/weapons/DamageHelper.h"
#include "game/weapons/Weapon.h"

using ink::Object;
using ink::Vec3;

namespace {
// Priorities of the shaking camera while it shakes and at rest.
constexpr int kShakePriority = 11;
constexpr int kRestPriority = 5;
}  // namespace

INK_COMPONENT(BossEnemy) {
    c.base<Boss>();
    c.field("unstoppable", &BossEnemy::unstoppable);
    c.field("EffectTransform", &BossEnemy::EffectTransform);
    c.field("Hight", &BossEnemy::Hight);
    c.field("current_Speed", &BossEnemy::current_Speed).range(0, 1000);
    c.field("chargeSpeed", &BossEnemy::chargeSpeed).range(0, 100);
    c.field("minDistanceToAttack", &BossEnemy::minDistanceToAttack).range(0, 1000);
    c.field("maxDistanceToAttack", &BossEnemy::maxDistanceToAttack).range(0, 1000);
    c.field("punchSouds", &BossEnemy::punchSouds);
    // The detector waits this long every round: 0 would spin in one frame.
    c.field("Delay", &BossEnemy::Delay).range(0.001, 60);
    c.field("RotateDelay", &BossEnemy::RotateDelay).range(0, 60);
    c.field("bW", &BossEnemy::bW);
    // Ops are reached by these strings: CameraShakeOn schedules "CameraShakeOff" and Destroy
    // passes "RaiseLevelCompleted", so a renamed op needs its caller's string changed too.
    c.op("Attack", &BossEnemy::Attack);
    c.op("WeaponAttack", &BossEnemy::WeaponAttack);
    c.op("CameraShakeOn", &BossEnemy::CameraShakeOn);
    c.op("CameraShakeOff", &BossEnemy::CameraShakeOff);
    c.op("PlayPunchSouds", &BossEnemy::PlayPunchSouds);
    c.op("Effect", &BossEnemy::Effect);
    c.op("AnimRotate", &BossEnemy::AnimRotate);
    c.op("Charge", &BossEnemy::Charge);
    c.op("RaiseLevelCompleted", &BossEnemy::RaiseLevelCompleted);
    // Equal ranges pass the check; the kick then replaces the bite at every distance.
    c.check([](BossEnemy& b, ink::LoadContext& ctx) {
        if (b.minDistanceToAttack > b.maxDistanceToAttack)
            ctx.fail("BossEnemy.minDistanceToAttack",
                     "the kick range must not exceed the bite range (maxDistanceToAttack)");
    });
}

void BossEnemy::onCreate() {
    if (Object* cam = scene()->find("CM vcam1 Noise")) camNoise = cam->get<ink::VirtualCamera>();
    _thisTransform = &object();
    speed = current_Speed;
    Enemy::onCreate();
}

void BossEnemy::onFirstRun() {
    Enemy::onFirstRun();
    if (isDead()) return;
    // Read after the base class has set up, this health is the full value the stun threshold is
    // worked out from. Without Stats, MaxHP stays 0.
    if (Stats* st = stat.get()) MaxHP = st->healtPoint;
    maxHP = MaxHP;
    // The bar reads the boss when it first runs, which is after this.
    EnemyHB::boss = this;
    UI::ShowBossHealthbar();
    boss_rules::multiplyCoins(*this, GoldMultipler);
}

float BossEnemy::distanceToPlayer() const {
    const Object* check = m_GroundCheck.get();
    const Vec3 from = check ? check->transform().position() : transform().position();
    return (playerPos - from).length();
}

// A player exactly level with the boss counts as in front, whichever way it faces.
bool BossEnemy::playerBehind() const {
    const float x = transform().position().x;
    return (facingRight && playerPos.x < x) || (!facingRight && playerPos.x > x);
}

ink::Routine BossEnemy::PlayerDetector() {
    delayDetect = Delay;
    for (;;) {
        if (Sdoh) co_return;
        co_await ink::WaitReal{delayDetect};
        if (isStunned) continue;

        const float x = transform().position().x;
        const float toward = playerPos.x < x ? -1.0f : 1.0f;
        if (distanceToPlayer() >= maxDistanceToAttack) {
            co_await ink::WaitGame{RotateDelay};
            // The side was chosen before the hesitation, so a player who slips past meanwhile is
            // followed only next round. With animationSpeed 10 the boss walks at 1 and, in the
            // branch below, turns at 0.1.
            direcionX = toward * animationSpeed / 10;
        } else if (playerBehind()) {
            co_await ink::WaitGame{RotateDelay};
            direcionX = toward * animationSpeed * 0.1f / 10;
        } else {
            direcionX = 0;
        }

        // Measured again because the player may have moved during RotateDelay.
        const float d = distanceToPlayer();
        const Object* marker = Hight.get();
        const bool low = !marker || playerPos.y <= marker->transform().position().y;
        ink::Animator* a = m_Anim.get();
        if (d <= VisionX && low && a) {
            // The charge is the default within sight, and the closer ranges below override it with
            // no wait between. With the default ranges a player at 8 is charged and one at 2 is
            // bitten; at 1 both blocks run, so the kick replaces the bite and direcionX is scaled
            // down twice, to a hundredth.
            Charge(true);
            a->setBool("Eating", false);
            a->setBool("Foot", false);
            if (d <= maxDistanceToAttack) {
                a->setBool("Eating", true);
                a->setBool("Foot", false);
                Charge(false);
                direcionX *= 0.1f;
            }
            if (d <= minDistanceToAttack) {
                a->setBool("Eating", false);
                a->setBool("Foot", true);
                Charge(false);
                direcionX *= 0.1f;
            }
        }
    }
}

// The speed is worked out from current_Speed, not from the last speed, so repeated calls do not
// add up: 4 with a chargeSpeed of 1.5 gives 6 however often it is called. Without an animator the
// speed stays as it was.
void BossEnemy::Charge(bool charge) {
    ink::Animator* a = m_Anim.get();
    if (!a) return;
    a->setBool("Charge", charge);
    speed = charge ? current_Speed * chargeSpeed : current_Speed;
}

// The detector's slow turn without its hesitation; a player in front stops the boss instead.
void BossEnemy::AnimRotate() {
    const float x = transform().position().x;
    if (facingRight)
        direcionX = playerPos.x < x ? animationSpeed * -0.1f / 10 : 0;
    else
        direcionX = playerPos.x > x ? animationSpeed * 0.1f / 10 : 0;
}

void BossEnemy::Attack() {
    // A clip cut short by a stun or a finishing move must not strike.
    if (Sdoh || sleep) return;
    Stats* st = stat.get();
    if (!st) return;
    if (!bW) {
        EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, st->damage);
        return;
    }
    if (!weaponCollision) return;
    ink::log::info("puc");
    EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, st->damage);
    // One contact pays for one strike; the next needs a fresh report from the weapon or a
    // WeaponAttack(true).
    weaponCollision = false;
}

void BossEnemy::WeaponAttack(bool wc) { weaponCollision = wc; }

void BossEnemy::TakeWeaponHit(Object& weapon, Vec3 p) {
    Stats* st = stat.get();
    if (!st) return;
    const float hp = st->healtPoint;
    // hp is the health before this blow. Above the threshold the blow does damage; at or below it,
    // it takes no health here but stuns the boss or, if it is stunned already, may start the
    // finishing move.
    if (hp > boss_rules::stunThreshold(MaxHP)) {
        DamageHelper::AddDamaged(this);
        showHit(p);
        const Weapon* w = weapon.getInParent<Weapon>();
        if (!w) {
            ink::log::error("BossEnemy: '" + weapon.path() + "' is tagged \"weapon\" but carries no Weapon");
            return;
        }
        Damage(boss_rules::clampedDamage(w->damage, hp));
        // With four enemies stunned a fifth may still join them; with five the blow only hurts.
        if (!isDead() && !healthIsGone(st->healtPoint) && w->stunningAttack && FinishingSystem::GetCountStunned() <= 4)
            StartStun();
    } else if (!isStunned) {
        // Cleared first, because Stun passes this flag on to the stun routine.
        unstoppable = false;
        StunForGood();
    } else if (weapon.get<ColdWeapon>()) {
        FinishingSystem::FinishHim(this);
    }
}

ink::Routine BossEnemy::Stun() { return boss_rules::stunRoutine(*this, unstoppable || sleep); }

// Charge(false) also brings the speed back to walking pace, which clearing the bools alone would
// not do.
void BossEnemy::Sleep() {
    Boss::Sleep();
    Charge(false);
    if (ink::Animator* a = m_Anim.get()) {
        a->setBool("Charge", false);
        a->setBool("Foot", false);
        a->setBool("Eating", false);
    }
}

void BossEnemy::Destroy(Vec3 direction) {
    if (isDead()) return;
    // Set before die, so that from here on Attack and BossWeapon ignore the boss.
    Sdoh = true;
    die(direction, true);
    EndLevelWithBoss("RaiseLevelCompleted");
}

void BossEnemy::RaiseLevelCompleted() {
    if (LevelState::ending() == LevelOutcome::Completed) EventSystem::TriggerEvent(EventKey::LevelCompleted);
}

void BossEnemy::CameraShakeOn(float time) {
    if (ink::VirtualCamera* v = camNoise.get()) v->setPriority(kShakePriority);
    // Scheduled even when no camera was found; the call then does nothing.
    callLater("CameraShakeOff", time);
}

void BossEnemy::CameraShakeOff() {
    if (ink::VirtualCamera* v = camNoise.get()) v->setPriority(kRestPriority);
}

void BossEnemy::PlayPunchSouds() {
    SoundManager* sm = SoundManager::instance.get();
    if (!sm || punchSouds.empty()) return;
    // With three sounds the draw runs from 0 to 2; the check for an empty list keeps the upper
    // bound from becoming -1.
    const int i = ink::random().range(0, static_cast<int>(punchSouds.size()) - 1);
    sm->PlaySingle(punchSouds[static_cast<std::size_t>(i)]);
}

void BossEnemy::Effect(ink::Template* ps) {
    if (!ps) return;
    SpecialEffect3* fx = SpecialEffect3::Instance();
    if (!fx) return;
    const Object* at = EffectTransform.get();
    fx->Explosion(at ? at->transform().position() : transform().position(), ps);
}

// --- the weapon collider ----------------------------------------------------

INK_COMPONENT(BossWeapon) { c.field("bE", &BossWeapon::bE); }

void BossWeapon::touched(const Object& other) {
    if (!other.compareTag("Player")) return;
    // Contact only raises the flag. Leaving the collider does not lower it; Attack or WeaponAttack
    // does.
    if (BossEnemy* b = bE.get(); b && !b->Sdoh) b->weaponCollision = true;
}

void BossWeapon::onCollisionEnter(const ink::Collision& collision) {
    if (collision.object) touched(*collision.object);
}

void BossWeapon::onAreaEnter(ink::Collider& other) { touched(other.object()); }

// Raises the flag again after a strike has used it up, so a player who stays inside can be hit
// again without leaving first.
void BossWeapon::onAreaStay(ink::Collider& other) { touched(other.object()); }
