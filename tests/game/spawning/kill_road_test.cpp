// The road of every kill on the shipped first map, played by the bot through
// the player's own input: each death is announced with its payload and then
// without, each body reaches the holder, the spawner releases the rest, the
// map clears, the level completes and the store keeps the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/store/StoreModule.h"
#include "game/core/EventSystem.h"
#include "game/levels/Bot.h"
#include "game/levels/Map.h"
#include "game/save/SaveController.h"
#include "game/spawning/Battleground.h"
#include "game/spawning/NewSpawnerController.h"
#include "game/spawning/PullOfDeath.h"
#include "tests/support/SceneFixture.h"

namespace {

class KillListener : public ink::Component {
public:
    std::vector<std::string> seen;
    int exp = 0;
    void onActivate() override {
        EventSystem::StartListening(EventKey::EnemyDestroyed, this, &KillListener::Kill);
        EventSystem::StartListening(EventKey::EnemyDestroyed, this, &KillListener::Plain);
        EventSystem::StartListening(EventKey::LevelCompleted, this, &KillListener::Done);
    }
    void onDeactivate() override {
        EventSystem::StopListening(EventKey::EnemyDestroyed, this, &KillListener::Kill);
        EventSystem::StopListening(EventKey::EnemyDestroyed, this, &KillListener::Plain);
        EventSystem::StopListening(EventKey::LevelCompleted, this, &KillListener::Done);
    }
    void Kill(const EnemyDestroyedEventData& d) {
        seen.push_back("data " + std::to_string(PullOfDeath::DeathForAllTime));
        exp += d.exp;
    }
    void Plain() { seen.push_back("plain"); }
    void Done() { seen.push_back("completed"); }
};

class KillRoad : public ink::test::SceneFixture {};

TEST_F(KillRoad, TheBotClearsMapOne) {
    std::string error;
    ASSERT_TRUE(engine().loadSceneNow("map1", &error)) << error;
    auto& listener = scene().find("EventSystem")->add<KillListener>();
    ASSERT_TRUE(Bot::attach(scene()));
    const int total = scene().find("Spawners")->get<NewSpawnerController>()->TotalEnemiesForMap;
    ASSERT_GT(total, 0);

    int peakLive = 0;
    const int cap = scene().find("Spawners")->get<NewSpawnerController>()->MaxEnemyOneTime;
    for (int i = 0; i < 60 * 90 && Map::outcome == LevelOutcome::Running; ++i) {
        frames(1);
        peakLive = std::max(peakLive, Battleground::liveCount());
    }
    ASSERT_EQ(Map::outcome, LevelOutcome::Completed);
    EXPECT_LE(peakLive, cap);

    // Every kill: the body reached the holder before the payload went out,
    // then the plain form; the level completes after the last.
    std::vector<std::string> expected;
    for (int k = 1; k <= total; ++k) {
        expected.push_back("data " + std::to_string(k));
        expected.push_back("plain");
    }
    expected.push_back("completed");
    EXPECT_EQ(listener.seen, expected);
    EXPECT_EQ(PullOfDeath::DeathForAllTime, total);
    EXPECT_EQ(NewSpawnerController::AllCurrentEnemies, 0);
    EXPECT_EQ(Battleground::liveCount(), 0);
    EXPECT_EQ(Map::expOnMap, listener.exp);

    // The store holds map 1 completed and map 2 open.
    frames(5);
    ASSERT_GE(SaveController::completedMaps.size(), 2u);
    EXPECT_TRUE(SaveController::completedMaps[0]);
    EXPECT_TRUE(SaveController::accessToMaps[1]);
    EXPECT_EQ(ink::settings().getString("maps").rfind("True;True;", 0), 0u) << ink::settings().getString("maps");
}

}  // namespace
