// The bosses: enemies with a large health pool that ordinary hits cannot
// finish. Every hit leaves a boss at least 1 health point; at its last few
// points the next hit stuns it for good, and only a finishing move kills it.
// Its death ends the level.
//
// `Boss` is the base of every boss: the melee boss (`BossEnemy`,
// BossEnemy.h) and the desert golem build on it. It holds what they share:
// the health bar and coin multiplier at the first run, ground snapping, the
// hit that reaches the bar, sleep and waking, the stun for good at the last
// points, and the end of the level with the boss's death. The rules behind
// them are the free functions below.
#pragma once

#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"
#include "game/enemies/Enemy.h"

namespace ink {
class Animator;
class AudioClip;
}  // namespace ink

namespace boss_rules {

// At or under this health a hit stuns a boss for good: 2 % of its maximum,
// but never under 1. Hits stop at 1, so with a maximum under 50 the bare
// 2 % would never be reached and the boss could not be finished.
float stunThreshold(float maxHp);
// What a hit of `damage` takes from a boss with `hp` left: all of it, or
// all but the last point.
float clampedDamage(float damage, float hp);
// Puts the boss's ground check on the ground straight under the boss, the
// same x; nothing happens over a gap. A dead boss is a ragdoll and a boss
// in a finishing move follows its clip, so neither is moved.
void snapToGround(Enemy& boss);
// The boss's stun: asleep with the label over its head and on the stunned
// list for `timeStun` game seconds, then awake again. Ends at once when
// `blocked` (each boss says what blocks it).
ink::Routine stunRoutine(Enemy& boss, bool blocked);
// A boss pays `multiplier` times its coins, unless its map was cleared
// before.
void multiplyCoins(Enemy& boss, int multiplier);

}  // namespace boss_rules

class Boss : public Enemy {
public:
    // The stun at the last points lasts for good: only a finishing move
    // ends it.
    static constexpr float kStunForGood = 9000;
    // The death completes the level after this, and the boss's component
    // goes just after that.
    static constexpr float kCompleteAfter = 1;
    static constexpr float kRemoveAfter = 1.01f;

    // Configured.
    ink::Ref<ink::Object> heightCheck;
    int GoldMultipler = 1;  // spelling kept: content sets it by this name
    float distanceToNearAttack = 1;
    float distanceToFarAttack = 1.8f;
    float VisionX = 10;

    // Run-time state.
    bool sleep = false;
    float maxHP = 0;
    ink::Ref<ink::Animator> animator;

    void onFirstRun() override;
    void onFrame() override;
    // The per-frame step: the ground snapping; a boss may replace it.
    virtual void GroundStep();

    void Damage(float value) override;
    void Sleep() override;
    void WakeUp() override;

    // Called by the boss's clips.
    void PlaySound(ink::AudioClip* clip);
    void CameraShake(float duration);
    // Run later, by name, once the boss died.
    void RemoveBoss();

protected:
    // The last points are reached: stunned until a finishing move.
    void StunForGood();
    // The boss died: off the stage a little later, and on a campaign map the
    // level stops now and completes a second later, through the boss's
    // operation `completeOperation`.
    void EndLevelWithBoss(const char* completeOperation);
};
