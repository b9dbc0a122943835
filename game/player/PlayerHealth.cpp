#include "game/player/Player.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "game/core/EventSystem.h"
#include "game/core/LevelState.h"
#include "game/core/Stats.h"
#include "game/effects/HitFeedback.h"
#include "game/finishing/FinishingSystem.h"

using namespace ink;

void Player::Damage(float damage) {
    // A won level is won: a blow still on its way when the boss fell (a
    // boulder in the air, a minion's swing) must not turn it into a loss.
    if (LevelState::ending() == LevelOutcome::Completed) return;
    if (!FinishingSystem::globalEpic) {
        const float a = 0.17f * (stats ? stats->armor : 0);
        // Never below 0: the bar shows health over the maximum, and a
        // negative share would draw it past its empty end.
        currentHealthPoints = std::max(0.0f, currentHealthPoints - (damage - a / (a + 1) * damage));
    }
    if (healthIsGone(currentHealthPoints)) EventSystem::TriggerEvent(EventKey::PlayerDestroy);
}

Routine Player::Regeneration() {
    const float r = stats ? stats->healthRegen / 10 : 0;
    for (;;) {
        co_await WaitReal{0.1f};
        // The dead stay dead: a bar filling up again behind the game-over
        // panel would say otherwise.
        if (dead_) co_return;
        Stats* s = stats.get();
        if (!s) continue;
        if (currentHealthPoints + r < s->healtPoint) {
            currentHealthPoints = std::clamp(currentHealthPoints + r, 0.0f, s->healtPoint);
            EventSystem::TriggerEvent<float>(EventKey::RegenHP, -r);
        }
    }
}

void Player::AddHp(float percent) {
    Stats* s = stats.get();
    if (!s || dead_) return;
    const float before = currentHealthPoints;
    currentHealthPoints = std::clamp(currentHealthPoints + percent / 100 * s->healtPoint, 0.0f, s->healtPoint);
    EventSystem::TriggerEvent<float>(EventKey::RegenHP, -(currentHealthPoints - before));
}

void Player::PlayerDestroy() {
    // Every hit at zero health raises the death again; the fighter dies once.
    if (dead_ || LevelState::ending() == LevelOutcome::Completed) return;
    dead_ = true;
    currentHealthPoints = 0;
    LevelState::end(LevelOutcome::GameOver);
    if (Animator* a = animator_.get(); a && animatorDeath) a->setController(animatorDeath);
    HitFeedback::Fall(object());
    startRoutine(EndOfLife());
}

Routine Player::EndOfLife() {
    co_await WaitGame{1.5f};
    // The time ran out first: the level ended on that, not on this death.
    if (LevelState::ending() != LevelOutcome::GameOver) co_return;
    EventSystem::TriggerEvent<std::string>(EventKey::GameOver, "GAME OVER");
    EventSystem::TriggerEvent(EventKey::GameOver);
}
