#include "game/player/Player.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "game/core/EventSystem.h"
#include "game/finishing/FinishingSystem.h"
#include "game/core/LevelState.h"
#include "game/core/Stats.h"

using namespace ink;

void Player::Damage(float damage) {
    if (!FinishingSystem::globalEpic) {
        const float a = 0.17f * (stats ? stats->armor : 0);
        currentHealthPoints -= damage - a / (a + 1) * damage;
    }
    if (currentHealthPoints <= 0) EventSystem::TriggerEvent(EventKey::PlayerDestroy);
}

Routine Player::Regeneration() {
    const float r = stats ? stats->healthRegen / 10 : 0;
    for (;;) {
        co_await WaitReal{0.1f};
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
    if (!s) return;
    const float before = currentHealthPoints;
    currentHealthPoints = std::clamp(currentHealthPoints + percent / 100 * s->healtPoint, 0.0f, s->healtPoint);
    EventSystem::TriggerEvent<float>(EventKey::RegenHP, -(currentHealthPoints - before));
}

void Player::PlayerDestroy() {
    // Every hit at zero health raises the death again; the fighter dies once.
    if (dead_) return;
    dead_ = true;
    LevelState::stop();
    if (Animator* a = animator_.get(); a && animatorDeath) a->setController(animatorDeath);
    startRoutine(EndOfLife());
}

Routine Player::EndOfLife() {
    co_await WaitGame{1.5f};
    EventSystem::TriggerEvent<std::string>(EventKey::GameOver, "GAME OVER");
    EventSystem::TriggerEvent(EventKey::GameOver);
}
