// Real play allocates nothing frame by frame: the bot on map 1 as the game
// ships it, with the SQLite store in a data folder of its own (every kill
// writes its weapon's record and commits), counted on the game's thread
// from five seconds in until the level ends. The store's writer commits on
// a thread of its own and is not the frame's work. Its own program: it
// replaces the global operator new.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/store/StoreModule.h"
#include "game/core/LevelState.h"
#include "game/finishing/FinishingSystem.h"
#include "game/levels/Bot.h"
#include "game/levels/Map.h"
#include "game/spawning/PullOfDeath.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempDir.h"

namespace {

TEST(PlayAllocation, MapOneWithTheStoreAllocatesNothingFrameByFrame) {
    ink::log::setQuiet(true);
    ink::test::TempDir folder;
    ink::EngineConfig config;
    config.headless = true;
    config.seed = 7;
    ink::Engine engine(config);
    engine.addModule(std::make_unique<ink::StoreModule>(folder.path().string()));
    std::string error;
    ASSERT_TRUE(engine.loadSceneNow("map1", &error)) << error;
    Bot::attach(engine.scene());
    engine.runGameSeconds(5);
    ASSERT_EQ(Map::outcome, LevelOutcome::Running);
    const int killsBefore = PullOfDeath::DeathForAllTime;
    long frames = 0, allocating = 0, worst = 0;
    for (int i = 0; i < 60 * 60 && Map::outcome == LevelOutcome::Running; ++i) {
        long n = 0;
        {
            ink::test::AllocationCounter counter;
            engine.step();
            n = counter.countOnThisThread();
        }
        // The frame the level ends in saves its result and opens its panel.
        if (Map::outcome != LevelOutcome::Running || !LevelState::isActive()) break;
        ++frames;
        allocating += n > 0;
        worst = std::max(worst, n);
    }
    EXPECT_GT(PullOfDeath::DeathForAllTime, killsBefore) << "the bot killed, so the store wrote and committed";
    EXPECT_GT(frames, 300);
    EXPECT_EQ(allocating, 0) << "frames that allocated, of " << frames << "; the worst made " << worst
                             << " (INK_ALLOCATION_STACKS=here prints where)";
}

// A finishing move's first staging in a level allocates nothing: the
// controllers it swaps in are bound and every list it fills has its room
// as the scene loads. Five seconds into map 1 the rage is filled as the
// fifth death fills it, so the bot opens a stunning combo and finishes
// whoever it stuns; from then to the level's end no frame may allocate.
TEST(PlayAllocation, AFinishingMoveOnMapOneAllocatesNothing) {
    ink::log::setQuiet(true);
    ink::test::TempDir folder;
    ink::EngineConfig config;
    config.headless = true;
    config.seed = 7;
    ink::Engine engine(config);
    engine.addModule(std::make_unique<ink::StoreModule>(folder.path().string()));
    std::string error;
    ASSERT_TRUE(engine.loadSceneNow("map1", &error)) << error;
    Bot::attach(engine.scene());
    engine.runGameSeconds(5);
    ASSERT_EQ(Map::outcome, LevelOutcome::Running);
    FinishingSystem* finishing = FinishingSystem::instance.get();
    ASSERT_NE(finishing, nullptr);
    FinishingSystem::ragePoint = finishing->countSoulToRage - 1;
    finishing->OnDestroyEnemy();
    ASSERT_TRUE(FinishingSystem::enableStunningAttack);
    const int movesBefore = FinishingSystem::finishedMoves;
    long frames = 0, allocating = 0, worst = 0, staged = 0;
    for (int i = 0; i < 60 * 60 && Map::outcome == LevelOutcome::Running; ++i) {
        const bool before = FinishingSystem::globalEpic;
        long n = 0;
        {
            ink::test::AllocationCounter counter;
            engine.step();
            n = counter.countOnThisThread();
        }
        if (Map::outcome != LevelOutcome::Running || !LevelState::isActive()) break;
        staged += !before && FinishingSystem::globalEpic;
        ++frames;
        allocating += n > 0;
        worst = std::max(worst, n);
    }
    EXPECT_GE(staged, 1) << "the bot played a finishing move";
    EXPECT_GE(FinishingSystem::finishedMoves - movesBefore + (FinishingSystem::globalEpic ? 1 : 0), 1);
    EXPECT_EQ(allocating, 0) << "frames that allocated, of " << frames << "; the worst made " << worst
                             << " (INK_ALLOCATION_STACKS=here prints where)";
}

}  // namespace
