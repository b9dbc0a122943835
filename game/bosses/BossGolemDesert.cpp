/*
 * Runs a boss that starts buried, rises after a wait and then fights by distance. StartGolem
 * prepares health and boulder damage and calls Rise; from then on the detector routine steers
 * through direcionX and sets the attack bools, while SpawnBoulder does the throwing when it is
 * called. Each frame the camera is switched between the player alone and the pair. Weapon hits
 * lower the health to a threshold, then stun, then allow a finishing move. Destroy takes the golem
 * apart in a fixed order and ends the level through LevelCompleted, which is called by name.
 */
#include "game/bosses/BossGolemDesert.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/random/Random.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Registry.h"
#include "game/bosses/Boulder.h"
#include "game/cameras/CamerasController.h"
#include "game/core/EventSystem.h"
#include "game/core/LevelState.h"
#include "game/core/Stats.h"
#include "game/enemies/EnemyLabel.h"
#include "game/finishing/FinishingSystem.h"
#include "game/player/Player.h"
#include "game/spawning/PullOfDeath.h"
#include "game/weapons/ColdWeapon.h"
#include "game/weapons/DamageHelper.h"
#include "game/weapons/Weapon.h"

using ink::Object;
using ink::Vec3;

namespace {
// A boulder leaves with this much speed per unit of mass, and a draw of up
// to this much up or down on its aim.
constexpr float kThrowImpulse = 55;
constexpr float kAimSpread = 0.3f;

const char* const kBoulderAttack = "Boulder Attack";
const char* const kFarAttack = "Far Attack";
const char* const kNearAttack = "Near Attack";
}  // namespace

INK_COMPONENT(BossGolemDesert) {
    c.base<Boss>();
    c.field("boulder", &BossGolemDesert::boulder);
    c.field("positionBoulder", &BossGolemDesert::positionBoulder);
    c.field("effectSandWave", &BossGolemDesert::effectSandWave);
    c.field("damageBoulderByPercentPlayerHp", &BossGolemDesert::damageBoulderByPercentPlayerHp).range(0, 1000);
    c.field("isBoulderAttack", &BossGolemDesert::isBoulderAttack);
    c.field("RotateDelay", &BossGolemDesert::RotateDelay).range(0, 60);
    // These strings are also used from code: Destroy passes "LevelCompleted" by name, so the two
    // must change together.
    c.op("Rise", &BossGolemDesert::Rise);
    c.op("SpawnBoulder", &BossGolemDesert::SpawnBoulder);
    c.op("LevelCompleted", &BossGolemDesert::LevelCompleted);
    c.check([](BossGolemDesert& g, ink::LoadContext& ctx) {
        if (!g.boulder) ctx.fail("BossGolemDesert.boulder", "the golem needs a boulder template to throw");
        if (!g.positionBoulder) ctx.fail("BossGolemDesert.positionBoulder", "the golem needs a place to throw from");
        if (!g.heightCheck) ctx.fail("BossGolemDesert.heightCheck", "the golem needs its height marker");
    });
}

BossGolemDesert::BossGolemDesert() {
    // The detector walks the golem closer beyond the far distance, and starts the near attack only
    // inside the near one.
    distanceToNearAttack = 1;
    distanceToFarAttack = 1.8f;
}

namespace {
// The rank paints every enemy's figure alike; the golem keeps the rank's
// red rim and band but stays of stone, as thick as its template makes it.
// The paint comes at creation, or earlier on a copy made ahead.
template <class Paint>
void keepingStone(ink::Figure* f, Paint paint) {
    if (!f) {
        paint();
        return;
    }
    // Copied by value before the paint runs, since the paint writes to this same figure.
    const ink::Color color = f->color;
    const float thickness = f->thickness;
    const float headRadius = f->headRadius;
    paint();
    f->color = color;
    f->thickness = thickness;
    f->headRadius = headRadius;
}
}  // namespace

void BossGolemDesert::onWarm() {
    keepingStone(object().get<ink::Figure>(), [this] { Boss::onWarm(); });
}
// If the paint runs both here and in onWarm, the second pass saves the values the first one put
// back, so the stone look survives both.
void BossGolemDesert::onCreate() {
    keepingStone(object().get<ink::Figure>(), [this] { Boss::onCreate(); });
}

void BossGolemDesert::onFirstRun() { startRoutine(StartGolem()); }

ink::Routine BossGolemDesert::StartGolem() {
    Boss::onFirstRun();
    if (isDead()) co_return;
    if (Stats* st = stat.get()) maxHP = st->healtPoint;
    setSolid(false);  // buried
    const Player* p = scene()->findFirst<Player>();
    const Stats* ps = p ? p->stats.get() : nullptr;
    // Fixed once, from the player's health at this moment: 200 health at 50 percent gives 100 per
    // boulder, whatever the player gains or loses later. Without a player it is 0.
    damageBoulder = ps ? ps->healtPoint * damageBoulderByPercentPlayerHp / 100 : 0;
    co_await ink::WaitGame{kRiseAfter};
    Rise();
}

// Parts that are absent are skipped. Destroy relies on this, as it has already let go of the body
// when it calls here.
void BossGolemDesert::setSolid(bool solid) {
    if (auto* box = object().get<ink::BoxCollider>()) box->setEnabled(solid);
    if (auto* circle = object().get<ink::CircleCollider>()) circle->setEnabled(solid);
    if (ink::Body* b = body_.get()) b->setSimulated(solid);
}

void BossGolemDesert::Rise() {
    if (ink::Animator* a = animator.get()) a->setTrigger("Rise");
    setSolid(true);
    // Until this is set the detector skips its walking step.
    rised = true;
}

float BossGolemDesert::DistanceToPlayer() const {
    const Object* check = m_GroundCheck.get();
    const Vec3 from = check ? check->transform().position() : transform().position();
    return (playerPos - from).length();
}

void BossGolemDesert::onFrame() {
    Enemy::onFrame();
    GroundStep();
    if (isDead()) return;
    // With a sight of 10 the pair is framed up to and including 13. A dead golem returns above, so
    // its death leaves the camera on its last target.
    if (DistanceToPlayer() > VisionX * kFramingReach)
        CamerasController::SwitchToPlayerTarget();
    else
        CamerasController::SwitchToGroupTarget(&object());
}

bool BossGolemDesert::playerBehind() const {
    const float x = transform().position().x;
    return (facingRight && playerPos.x < x) || (!facingRight && playerPos.x > x);
}

float BossGolemDesert::towardPlayer() const { return playerPos.x < transform().position().x ? -1.0f : 1.0f; }

void BossGolemDesert::faceSandWave(float sign) {
    // The wave is drawn facing left at scale 1.
    if (Object* wave = effectSandWave.get()) wave->transform().setLocalScale({-sign, 1, 1});
}

// Each round picks a step, then the attack bools, then a turn if the player is behind. The
// distance is read afresh for the attacks, because the hesitation may have let the player move.
ink::Routine BossGolemDesert::PlayerDetector() {
    for (;;) {
        if (!isAlive) co_return;
        co_await ink::WaitReal{delayDetect};

        if (!isStunned && rised) {
            if (DistanceToPlayer() > distanceToFarAttack) {
                const float toward = towardPlayer();
                co_await ink::WaitGame{RotateDelay};
                // With animationSpeed 20 this walks at 2, while the turns below use a tenth of
                // that, 0.2.
                direcionX = toward * animationSpeed / 10;
                faceSandWave(toward);
            } else if (playerBehind()) {
                const float toward = towardPlayer();
                co_await ink::WaitGame{RotateDelay};
                direcionX = toward * animationSpeed * 0.1f / 10;
                faceSandWave(toward);
            } else {
                direcionX = 0;
            }
        }

        const float d = DistanceToPlayer();
        ink::Animator* a = animator.get();
        const Object* marker = heightCheck.get();
        if (d < VisionX) {
            if (a && marker && playerPos.y < marker->transform().position().y) {
                // Cancels the step chosen above before the routine waits again, so a golem with a
                // player in sight and below the marker attacks from where it stands.
                direcionX = 0;
                a->setBool(kBoulderAttack, true);
                // With the constructor's distances, a player at 5 gets only the boulder bool, one
                // at 1.5 also the far one and one at 0.8 all three. During a boulder attack the
                // near and far bools are cleared even up close.
                if (d < distanceToFarAttack && !isBoulderAttack) {
                    a->setBool(kFarAttack, true);
                    if (d < distanceToNearAttack) a->setBool(kNearAttack, true);
                } else {
                    a->setBool(kNearAttack, false);
                    a->setBool(kFarAttack, false);
                }
            }
        } else if (d > VisionX && !isBoulderAttack && a) {
            a->setBool(kNearAttack, false);
            a->setBool(kBoulderAttack, false);
        }

        // Checked again last, because the attack step may have zeroed an earlier turn.
        if (playerBehind()) {
            const float toward = towardPlayer();
            co_await ink::WaitGame{RotateDelay};
            direcionX = toward * animationSpeed * 0.1f / 10;
            faceSandWave(toward);
        }
    }
}

void BossGolemDesert::SpawnBoulder() {
    Object* from = positionBoulder.get();
    if (!boulder || !from || !isAlive) return;
    const Vec3 at = from->transform().position();
    // The spread is added after normalizing, so it changes the speed a little too: a level throw
    // of length 1 with 0.3 added has length about 1.04.
    const Vec3 dir = (playerPos - at).normalized() + Vec3{0, ink::random().range(-kAimSpread, kAimSpread), 0};
    Object& copy = scene()->instantiate(*boulder, at, from->transform().euler());
    // Multiplying by the mass cancels it out, so heavy and light boulders leave equally fast, at
    // about 55.
    if (ink::Body* b = copy.get<ink::Body>())
        b->addForce(ink::Vec2{dir.x, dir.y} * (b->mass() * kThrowImpulse), ink::ForceMode::Impulse);
    // Set on the copy, so the shared template keeps its own damage value.
    if (Boulder* bo = copy.get<Boulder>()) bo->damage = damageBoulder;
}

void BossGolemDesert::TakeWeaponHit(Object& weapon, Vec3 p) {
    Stats* st = stat.get();
    if (!st) return;
    const float hp = st->healtPoint;
    // Tested against the health before the blow. The blow that finds the golem at or below the
    // threshold only stuns it; a later one can finish it.
    if (hp > boss_rules::stunThreshold(maxHP)) {
        // A stunning attack never stuns the golem: only its last points do.
        DamageHelper::AddDamaged(this);
        showHit(p);
        // A spell's second collider sits on a child of its weapon.
        const Weapon* w = weapon.getInParent<Weapon>();
        if (!w) {
            ink::log::error("BossGolemDesert: '" + weapon.path() + "' is tagged \"weapon\" but carries no Weapon");
            return;
        }
        Damage(boss_rules::clampedDamage(w->damage, hp));
    } else if (!isStunned) {
        StunForGood();
        ink::log::info("URururu");
    } else if (weapon.get<ColdWeapon>()) {
        FinishingSystem::FinishHim(this);
    }
}

void BossGolemDesert::Sleep() {
    Boss::Sleep();
    if (ink::Animator* a = animator.get())
        for (const char* attack : {kBoulderAttack, kFarAttack, kNearAttack}) a->setBool(attack, false);
}

// The sleep flag is read when Stun is called, not later while the routine runs.
ink::Routine BossGolemDesert::Stun() { return boss_rules::stunRoutine(*this, sleep); }

void BossGolemDesert::Destroy(Vec3 direction) {
    if (!isAlive) return;
    // Set first, so a second call returns at once and SpawnBoulder throws nothing more.
    isAlive = false;
    dead_ = true;
    if (BodyHolder* pull = dedpull.get()) pull->GetBody(&object());
    // The stunned list lets go of the golem here: its stun routine, which
    // would, stops with the others.
    if (isStunned) {
        FinishingSystem::RemoveStunned(this);
        if (Object* label = object().findChild(enemy_label::kLabelName)) scene()->destroy(*label);
    }
    // Also ends StartGolem if it is still waiting; otherwise a golem killed while buried would
    // rise afterwards and become solid again.
    stopAllRoutines();

    direcionX = 0;
    ragdollFromHip(direction);
    if (ink::Animator* a = m_Anim.get()) object().removeComponent(*a);
    // Both handles are emptied, so code that tests them, such as Sleep and Rise, skips the removed
    // animator.
    m_Anim.reset();
    animator.reset();
    if (ink::Body* b = body_.get()) object().removeComponent(*b);
    body_.reset();
    // The body is gone by now, so this only switches off the root's colliders.
    setSolid(false);

    Stats* st = stat.get();
    const int exp = st ? st->MaxExpPoint : 0;
    const int coins = st ? st->coins : 0;
    // The death is announced twice, once with the experience and coins and once bare, for
    // listeners of either form. Without Stats both amounts are 0.
    EventSystem::TriggerEvent<EnemyDestroyedEventData>(EventKey::EnemyDestroyed, EnemyDestroyedEventData(exp, coins));
    EventSystem::TriggerEvent(EventKey::EnemyDestroyed);
    if (soul) PoolObjects::Spawn(soul, transform().position(), ink::random().range(0.0f, 0.5f));

    EndLevelWithBoss("LevelCompleted");
}

void BossGolemDesert::LevelCompleted() {
    // The ending is checked when this runs, not at the death, so a level that by then has another
    // outcome is not reported as completed.
    if (LevelState::ending() == LevelOutcome::Completed) EventSystem::TriggerEvent(EventKey::LevelCompleted);
}
