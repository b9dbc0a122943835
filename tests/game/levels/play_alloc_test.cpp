// Real play allocates nothing frame by frame: the bot on map 1 as the game
// ships it, with the SQLite store in a data folder of its own (every kill
// writes its weapon's record and commits), counted on the game's thread
// from five seconds in until the level ends. The store's writer commits on
// a thread of its own and is not the frame's work. Its own program: it
// replaces the global operator new.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/store/StoreModule.h"
#include "engine/store/StoreTransfer.h"
#include "game/bosses/EnemyHB.h"
#include "game/core/LevelState.h"
#include "game/core/Stats.h"
#include "game/enemies/Enemy.h"
#include "game/finishing/FinishingSystem.h"
#include "game/levels/Bot.h"
#include "game/levels/Map.h"
#include "game/player/Player.h"
#include "game/spawning/InfinitySpawnerController.h"
#include "game/spawning/PullOfDeath.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TempDir.h"

namespace {

// Where a counted frame's allocations were made, when one did.
constexpr const char* kWhere = " (INK_ALLOCATION_STACKS=here prints where)";

// The game as it ships, headless on seed 7, with the SQLite store in a
// scratch folder; `wave`, when given, is the endless wave it starts at.
struct ShippedGame {
    // Quiet from before the engine is made: a long fight logs every stun.
    bool quiet = (ink::log::setQuiet(true), true);
    ink::test::TempDir folder;
    ink::Engine engine{headlessSeven()};
    ink::StoreModule& store;
    explicit ShippedGame(int wave = 0) : store(addStore(engine, folder)) {
        if (wave > 0) {
            store.store().setInt("CurrentWave", wave);
            store.store().flush();
        }
    }
    static ink::EngineConfig headlessSeven() {
        ink::EngineConfig config;
        config.headless = true;
        config.seed = 7;
        return config;
    }
    static ink::StoreModule& addStore(ink::Engine& engine, const ink::test::TempDir& folder) {
        auto module = std::make_unique<ink::StoreModule>(folder.path().string());
        ink::StoreModule& store = *module;
        engine.addModule(std::move(module));
        return store;
    }
};

// What `work` took from the heap on the game's thread.
template <class F>
long allocationsOf(F&& work) {
    ink::test::AllocationCounter counter;
    work();
    return counter.countOnThisThread();
}

// Frames of play counted one by one while the level runs, up to `limit`.
// The frame the level ends in saves its result and opens its panel, so it
// is not counted.
struct PlayTally {
    long frames = 0, allocating = 0, worst = 0;
    long staged = 0;  // finishing moves that began in the counted frames
};
PlayTally countPlay(ink::Engine& engine, int limit) {
    PlayTally t;
    for (int i = 0; i < limit && Map::outcome == LevelOutcome::Running; ++i) {
        const bool before = FinishingSystem::globalEpic;
        const long n = allocationsOf([&] { engine.step(); });
        if (Map::outcome != LevelOutcome::Running || !LevelState::isActive()) break;
        t.staged += !before && FinishingSystem::globalEpic;
        ++t.frames;
        t.allocating += n > 0;
        t.worst = std::max(t.worst, n);
    }
    return t;
}

// Map 1 with the bot, five seconds in: the fight has begun and the level runs.
void playMapOneFor5Seconds(ink::Engine& engine) {
    std::string error;
    ASSERT_TRUE(engine.loadSceneNow("map1", &error)) << error;
    Bot::attach(engine.scene());
    engine.runGameSeconds(5);
    ASSERT_EQ(Map::outcome, LevelOutcome::Running);
}

TEST(PlayAllocation, MapOneWithTheStoreAllocatesNothingFrameByFrame) {
    ShippedGame game;
    ink::Engine& engine = game.engine;
    ASSERT_NO_FATAL_FAILURE(playMapOneFor5Seconds(engine));
    const int killsBefore = PullOfDeath::DeathForAllTime;
    [[maybe_unused]] const auto [frames, allocating, worst, staged] = countPlay(engine, 60 * 60);
    EXPECT_GT(PullOfDeath::DeathForAllTime, killsBefore) << "the bot killed, so the store wrote and committed";
    EXPECT_GT(frames, 300);
    EXPECT_EQ(allocating, 0) << "frames that allocated, of " << frames << "; the worst made " << worst << kWhere;
}

// A finishing move's first staging in a level allocates nothing: the
// controllers it swaps in are bound and every list it fills has its room
// as the scene loads. Five seconds into map 1 the rage is filled as the
// fifth death fills it, so the bot opens a stunning combo and finishes
// whoever it stuns; from then to the level's end no frame may allocate.
TEST(PlayAllocation, AFinishingMoveOnMapOneAllocatesNothing) {
    ShippedGame game;
    ink::Engine& engine = game.engine;
    ASSERT_NO_FATAL_FAILURE(playMapOneFor5Seconds(engine));
    FinishingSystem* finishing = FinishingSystem::instance.get();
    ASSERT_NE(finishing, nullptr);
    FinishingSystem::ragePoint = finishing->countSoulToRage - 1;
    finishing->OnDestroyEnemy();
    ASSERT_TRUE(FinishingSystem::enableStunningAttack);
    const int movesBefore = FinishingSystem::finishedMoves;
    const auto [frames, allocating, worst, staged] = countPlay(engine, 60 * 60);
    EXPECT_GE(staged, 1) << "the bot played a finishing move";
    EXPECT_GE(FinishingSystem::finishedMoves - movesBefore + (FinishingSystem::globalEpic ? 1 : 0), 1);
    EXPECT_EQ(allocating, 0) << "frames that allocated, of " << frames << "; the worst made " << worst << kWhere;
}

// "map24 Boss" as a campaign meets it, from the save it has after map 23:
// from two seconds after the boss has come (its bar shows) to the level's
// end, no frame allocates. With seed 7 the bot stuns and finishes a minion
// and then the boss, so both kinds of finishing move are in it, and the
// staff's bursts, the boss's dust and its minions' deaths.
TEST(PlayAllocation, TheLastBossFightAllocatesNothingOnceTheBossHasCome) {
    ShippedGame game;
    ink::Engine& engine = game.engine;
    ink::StoreModule& store = game.store;
    std::ifstream in(std::string(INK_SAVES_DIR) + "/after-map23.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto entries = ink::parseExport(text.str(), &error);
    ASSERT_TRUE(entries && store.store().replaceAll(*entries)) << error;
    store.store().flush();
    ASSERT_TRUE(engine.loadSceneNow("map24 Boss", &error)) << error;
    Bot::attach(engine.scene());
    for (int i = 0; i < 60 * 60 && !EnemyHB::shownHealth(); ++i) engine.step();
    ASSERT_TRUE(EnemyHB::shownHealth().has_value()) << "the boss came";
    engine.runGameSeconds(2);
    ASSERT_EQ(Map::outcome, LevelOutcome::Running);
    const auto [frames, allocating, worst, staged] = countPlay(engine, 120 * 60);
    // The level stops as the boss falls; its result comes a little later.
    for (int i = 0; i < 10 * 60 && Map::outcome == LevelOutcome::Running; ++i) engine.step();
    EXPECT_EQ(Map::outcome, LevelOutcome::Completed) << "the bot beat the boss";
    EXPECT_GE(staged, 2) << "a minion's finishing move and the boss's";
    EXPECT_GT(frames, 600);
    EXPECT_EQ(allocating, 0) << "frames that allocated, of " << frames << "; the worst made " << worst << kWhere;
}

// The endless map from wave 10 until wave 15 is reached (all five wave
// templates come round once), the player's health refilled every frame as
// the soak does, so the bot lives through them. One run, read by the tests
// below; the first two seconds (the scene's start, the first announcement)
// and the frames to the first kill are not counted.
struct EndlessTally {
    std::string error;
    int firstWave = 0, lastWave = 0;
    long frames = 0;
    // Frames in which the next wave's copies were made ahead, and what
    // they took from the heap.
    long copyFrames = 0, copies = 0, copyAllocations = 0;
    // Every other frame.
    long otherFrames = 0, allocatingOthers = 0, worstOther = 0;
};

void keepAlive(ink::Engine& engine) {
    if (ink::Object* p = engine.scene().findWithTag("Player"))
        if (Player* player = p->get<Player>()) {
            if (Stats* st = player->stats.get()) st->healtPoint = 1e9f;
            player->currentHealthPoints = 1e9f;
        }
}

EndlessTally playEndless() {
    EndlessTally t;
    ShippedGame game(10);
    ink::Engine& engine = game.engine;
    if (!engine.loadSceneNow("Map Endless", &t.error)) return t;
    Bot::attach(engine.scene());
    // The scene's start and the first kill, which writes the weapon's
    // record into a store that never held one, are not counted.
    for (int i = 0; i < 120 || (PullOfDeath::DeathForAllTime == 0 && i < 60 * 60); ++i) {
        keepAlive(engine);
        engine.step();
    }
    InfinitySpawnerController* waves = InfinitySpawnerController::instance.get();
    if (!waves) {
        t.error = "no endless spawner";
        return t;
    }
    t.firstWave = InfinitySpawnerController::currentWave;
    const double end = engine.clock().time() + 1800;
    while (InfinitySpawnerController::currentWave < 15 && engine.clock().time() < end && LevelState::isActive()) {
        keepAlive(engine);
        const long madeBefore = waves->madeAhead;
        const long n = allocationsOf([&] { engine.step(); });
        if (!LevelState::isActive()) break;
        ++t.frames;
        if (waves->madeAhead != madeBefore) {
            ++t.copyFrames;
            t.copies += waves->madeAhead - madeBefore;
            t.copyAllocations += n;
        } else {
            ++t.otherFrames;
            t.allocatingOthers += n > 0;
            t.worstOther = std::max(t.worstOther, n);
        }
    }
    t.lastWave = InfinitySpawnerController::currentWave;
    return t;
}

class EndlessAllocation : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tally = new EndlessTally(playEndless()); }
    static void TearDownTestSuite() {
        delete tally;
        tally = nullptr;
    }
    static EndlessTally* tally;
    void SetUp() override {
        ASSERT_TRUE(tally->error.empty()) << tally->error;
        ASSERT_EQ(tally->firstWave, 10);
        ASSERT_EQ(tally->lastWave, 15) << "the bot cleared waves 10 to 14";
    }
};
EndlessTally* EndlessAllocation::tally = nullptr;

// An enemy released into the fight is one of the copies made while its
// wave was announced: taking it, placing it under the battleground and
// starting it allocates nothing. A kind the wave did not draw has no copy
// waiting and is copied on the spot, which the counter sees.
TEST(EndlessSpawn, AnEnemyCopiedAheadJoinsTheFightWithoutAllocating) {
    ShippedGame game(10);
    ink::Engine& engine = game.engine;
    std::string error;
    ASSERT_TRUE(engine.loadSceneNow("Map Endless", &error)) << error;
    InfinitySpawnerController* waves = InfinitySpawnerController::instance.get();
    ASSERT_TRUE(waves);
    // Into wave 10, until its first enemy came: the scene's first enemy
    // starts the lists every enemy joins after it.
    for (int i = 0; i < 240 && (waves->AllEnemies == 0 || waves->AllCurrentEnemies == waves->AllEnemies); ++i)
        engine.step();
    ASSERT_EQ(waves->madeAhead, 22) << "wave 10 brings 22 enemies";
    ASSERT_EQ(waves->AllCurrentEnemies, 21);
    ASSERT_FALSE(waves->Spawners.empty());
    InfinitySpawner* point = waves->Spawners[0].get();
    ASSERT_TRUE(point);
    ink::Object* battleground = engine.scene().find("Battleground");
    ASSERT_TRUE(battleground);

    struct Case {
        Wrag kind;
        bool copiedAhead;
    };
    // Wave 10 takes the fifth wave template: Enemy1, Enemy12, Enemy27Boss2,
    // Enemy28Boss2.
    for (const Case& c :
         {Case{waves->drawnAhead[1], true}, Case{waves->drawnAhead[2], true}, Case{Wrag::Enemy23Dic, false}}) {
        SCOPED_TRACE(ink::enumName(c.kind));
        ink::Template* tpl = waves->templateFor(c.kind);
        ASSERT_TRUE(tpl);
        ASSERT_EQ(engine.scene().warmCopies(tpl->root()) > 0, c.copiedAhead);
        const std::size_t before = battleground->childCount();
        const long n = allocationsOf([&] { point->Spawn(c.kind, tpl, 1.4f); });
        ASSERT_EQ(battleground->childCount(), before + 1);
        const ink::Object* enemy = battleground->child(before);
        EXPECT_TRUE(enemy->activeInHierarchy());
        EXPECT_TRUE(enemy->get<Enemy>());
        if (c.copiedAhead)
            EXPECT_EQ(n, 0) << "allocations" << kWhere;
        else
            EXPECT_GT(n, 50) << "a kind without a copy ahead is copied here";
    }
}

// Every copy the waves need is made ahead, and only the frames that make
// them touch the heap for them; the fight itself allocates nothing.
TEST_F(EndlessAllocation, OnlyTheFramesMakingCopiesAheadAllocate) {
    const EndlessTally& t = *tally;
    // Wave 10's were made while the scene started.
    EXPECT_EQ(t.copies, 24 + 26 + 28 + 30) << "one copy for each enemy of waves 11 to 14";
    EXPECT_GT(t.copyAllocations, 0);
    EXPECT_GT(t.otherFrames, 10000);
    EXPECT_EQ(t.allocatingOthers, 0) << "of " << t.otherFrames << " frames of play; the worst made " << t.worstOther
                                     << kWhere;
}

}  // namespace
