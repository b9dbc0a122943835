/*
 * Steers an enemy by polling the player's position instead of reacting to its trigger areas. Each
 * pass of the detector picks a walking direction, then decides between charging and striking
 * through the animator's flags. A stun makes the passes idle through isStunned, and death ends the
 * loop through Sdoh.
 */
#include "game/enemies/NewEnemy.h"

#include "engine/animation/Animator.h"
#include "engine/log/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/random/Random.h"
#include "engine/scene/Registry.h"
#include "game/core/EventSystem.h"
#include "game/core/Stats.h"
#include "game/finishing/FinishingSystem.h"

using ink::Object;
using ink::Vec3;

namespace {
constexpr float kDetectEvery = 0.1f;  // real seconds
constexpr float kTurnDelay = 0.4f;    // game seconds before turning round
constexpr float kTurnFactor = 0.1f;   // a turn is a slow step
constexpr float kStrikeSlowdown = 0.1f;
}  // namespace

INK_COMPONENT(NewEnemy) {
    c.base<Enemy>();
    c.field("Hight", &NewEnemy::Hight);
    c.field("current_Speed", &NewEnemy::current_Speed);
    c.field("chargeSpeed", &NewEnemy::chargeSpeed);
    c.field("minDistanceToAttack", &NewEnemy::minDistanceToAttack);
    c.field("maxDistanceToAttack", &NewEnemy::maxDistanceToAttack);
    c.field("VisionX", &NewEnemy::VisionX);
    c.field("VisionY", &NewEnemy::VisionY);
    c.op("Charge", &NewEnemy::Charge);
}

void NewEnemy::onCreate() {
    Enemy::onCreate();
    own_ = &object();
}

// The detector steers it; the reach area only carries the base's hit rules.
void NewEnemy::onAreaStay(ink::Collider&) {}
void NewEnemy::onAreaExit(ink::Collider&) {}
void NewEnemy::Eating(bool) {}

// Distances are measured from the ground check when there is one, otherwise from the figure
// itself.
Vec3 NewEnemy::probe() const {
    if (const Object* g = m_GroundCheck.get()) return g->transform().position();
    return transform().position();
}

void NewEnemy::setEatingFlag(bool eat) {
    if (ink::Animator* a = m_Anim.get()) a->setBool("Eating", eat);
}

// A finishing move plays the victim on a controller without the charge.
void NewEnemy::Charge(bool charge) {
    ink::Animator* a = m_Anim.get();
    if (!a || !a->hasParameter("Charge")) return;
    a->setBool("Charge", charge);
    // Computed from current_Speed, never from speed itself, so repeated calls while charging do
    // not compound the factor.
    speed = charge ? current_Speed * chargeSpeed : current_Speed;
}

ink::Routine NewEnemy::PlayerDetector() {
    delayDetect = kDetectEvery;
    while (!Sdoh) {
        if (!isStunned) {
            const Object* me = own_.get();
            const float x = me ? me->transform().position().x : transform().position().x;
            const float d = (playerPos - probe()).length();
            if (d >= maxDistanceToAttack) {
                direcionX = playerPos.x < x ? animationSpeed / -10.0f : animationSpeed / 10.0f;
            } else if ((facingRight && playerPos.x < x) || (!facingRight && playerPos.x > x)) {
                // The pass pauses here while the player and the figure may move on, which is why
                // facing is read after the wait and the distance is measured again below.
                co_await ink::WaitGame{kTurnDelay};
                const float step = animationSpeed * kTurnFactor / 10.0f;
                direcionX = facingRight ? -step : step;
            } else {
                direcionX = 0;
            }
            const float seen = (playerPos - probe()).length();
            const Object* mark = Hight.get();
            if (seen <= VisionX && (!mark || playerPos.y <= mark->transform().position().y)) {
                Charge(true);
                setEatingFlag(false);
                // Within striking reach this undoes the charge just set, so charging lasts only
                // between maxDistanceToAttack and VisionX. With animationSpeed 10, a turning step
                // of 0.1 becomes 0.01 here.
                if (seen <= maxDistanceToAttack) {
                    setEatingFlag(true);
                    Charge(false);
                    direcionX *= kStrikeSlowdown;
                }
            }
        }
        // Real time keeps the polling rate steady even when game time is slowed.
        co_await ink::WaitReal{delayDetect};
    }
}

ink::Routine NewEnemy::Stun() {
    // Set first so that the detector stops steering before Sleep clears the charge and strike
    // flags. Dying while stunned stops this routine, and letGo does the list and label cleanup
    // instead.
    isStunned = true;
    Sleep();
    ink::log::info("Стан ", object().name());
    showStunLabel();
    FinishingSystem::AddStunned(this);
    co_await ink::WaitGame{timeStun};
    isStunned = false;
    ink::log::info("СтанCнят ", object().name());
    WakeUp();
    FinishingSystem::RemoveStunned(this);
    hideStunLabel();
}

void NewEnemy::Sleep() {
    Enemy::Sleep();
    Charge(false);
    setEatingFlag(false);
    ink::log::info("Жду Пиздюлей");
}

// Replaces the base's death: the reward is always MaxExpPoint, and the root body is removed rather
// than joined to the hip.
void NewEnemy::Destroy(Vec3 direction) {
    if (dead_) return;
    dead_ = true;
    Sdoh = true;
    dieIntoRagdoll(direction);

    if (ink::Animator* a = m_Anim.get()) object().removeComponent(*a);
    m_Anim.reset();
    if (ink::Body* b = body_.get()) object().removeComponent(*b);
    body_.reset();
    for (auto& c : mainColliders)
        if (ink::Collider* col = c.get()) col->setEnabled(false);

    Stats* st = stat.get();
    const int exp = st ? st->MaxExpPoint : 0;
    const int coins = st ? st->coins : 0;
    EventSystem::TriggerEvent<EnemyDestroyedEventData>(EventKey::EnemyDestroyed, EnemyDestroyedEventData(exp, coins));
    EventSystem::TriggerEvent(EventKey::EnemyDestroyed);

    if (soul) PoolObjects::Spawn(soul, transform().position(), ink::random().range(0.0f, 0.5f));
    // Must come last, since it removes the stats read above and this component too.
    leaveTheScene();
}
