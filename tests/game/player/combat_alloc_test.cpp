// A steady frame of the player between swings allocates nothing: the ground
// probe every step, the status monitor, regeneration, hits taken and the
// bus's events.
#include <gtest/gtest.h>

#include "tests/game/player/FightScene.h"
#include "tests/support/AllocationCounter.h"

namespace {

class CombatFrames : public fight::FightScene {};

TEST_F(CombatFrames, StandingAndTakingHitsAllocatesNothing) {
    stats->healtPoint = 1e6f;
    stats->healthRegen = 5;
    player->currentHealthPoints = 1e6f - 100;
    // The test's own listener keeps what it hears; give it room first.
    ear->heard.reserve(64);
    ear->regen.reserve(4096);
    // One flinch first, so its clip is cached like every other.
    EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, 1);
    seconds(1);
    long allocations = 0;
    {
        ink::test::AllocationCounter counter;
        for (int i = 0; i < 180; ++i) {
            if (i % 20 == 0) EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, 1);
            frames(1);
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_FALSE(ear->regen.empty()) << "regeneration ran";
    EXPECT_TRUE(player->grounded) << "the probe ran";
}

}  // namespace
