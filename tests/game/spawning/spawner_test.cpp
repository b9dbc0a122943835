// The campaign spawner on small scenes: how the ranks are spread over the
// points, the release under the cap, the queue the clear check reads, the
// body holder's trimming, the battleground's count and strength factor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Object.h"
#include "game/enemies/Enemy.h"
#include "game/levels/Map.h"
#include "game/spawning/Battleground.h"
#include "game/spawning/NewSpawnerController.h"
#include "game/spawning/PullOfDeath.h"
#include "tests/support/ContentWithout.h"
#include "tests/support/MapScene.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::Object;

// `points`: the spawner points' kinds; `ranks`: the EnamyRanked list as JSON.
std::string spawnScene(const std::vector<std::string>& points, const std::string& ranks, int cap, float power = 1,
                       const std::string& battlegroundChildren = "") {
    std::string children;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i) children += ",";
        children += R"({"name": "P)" + std::to_string(i) + R"(", "position": [)" + std::to_string(10 + 3 * i) +
                    R"(, 0], "components": [{"type": "NewSpawner", "enanies": ")" + points[i] + R"("}]})";
    }
    return ink::test::MapScene{
        .map = R"("minute": 5, "second": 0, "location": 1, "number": 1)",
        .power = power,
        .battlegroundChildren = battlegroundChildren,
        .objects = R"({"name": "Spawners", "components": [{"type": "NewSpawnerController", "MaxEnemyOneTime": )" +
                   std::to_string(cap) + R"(, "EnamyRanked": )" + ranks + R"(}], "children": [)" + children + "]}",
    }
        .json();
}

class SpawnerTest : public ink::test::SceneFixture {
protected:
    // These scenes hold spawners with nothing to release, which a real
    // map's load refuses: what is pinned here is how the game copes.
    explicit SpawnerTest(std::string content = INK_CONTENT_DIR) : SceneFixture(std::move(content)) {
        engine().library().setLoadChecks(false);
    }
    NewSpawnerController& controller() { return *scene().find("Spawners")->get<NewSpawnerController>(); }
    std::vector<int> shares() {
        std::vector<int> out;
        for (auto& s : controller().Spawners) out.push_back(s->count_enemy);
        return out;
    }
    Object& battleground() { return *scene().find("Battleground"); }
    // Kills the first live enemy the way a blow does.
    void killOne() {
        Object& bg = battleground();
        ASSERT_GT(bg.childCount(), 0u);
        bg.child(0)->get<Enemy>()->Destroy({0, 0, 0});
    }
};

TEST_F(SpawnerTest, CountsAreSpreadOverMatchingPointsInOrder) {
    struct Case {
        const char* what;
        std::vector<std::string> points;
        std::string ranks;
        std::vector<int> expected;
    } cases[] = {
        {"7 over 3", {"Enemy1", "Enemy1", "Enemy1"}, R"([{"ranked": "soldier", "count": 7}])", {3, 2, 2}},
        {"10 over 4",
         {"Enemy1", "Enemy33RoadWorker", "Enemy1", "Enemy1"},
         R"([{"ranked": "soldier", "count": 10}])",
         {3, 3, 2, 2}},
        {"two ranks interleaved",
         {"Enemy1", "Enemy12", "Enemy1", "Enemy16NotFoot"},
         R"([{"ranked": "soldier", "count": 3}, {"ranked": "serge", "count": 1}])",
         {2, 1, 1, 0}},
        {"fewer than points", {"Enemy1", "Enemy1", "Enemy1"}, R"([{"ranked": "soldier", "count": 1}])", {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadSceneJson(spawnScene(c.points, c.ranks, 0));
        frames(1);
        EXPECT_EQ(shares(), c.expected);
        int sum = 0;
        for (int v : c.expected) sum += v;
        EXPECT_EQ(NewSpawnerController::AllCurrentEnemies, sum);
        EXPECT_EQ(controller().TotalEnemiesForMap, sum);
        EXPECT_FALSE(log.contains("Ошибка карты"));
    }
}

TEST_F(SpawnerTest, UnassignableCountsAreLoggedAndLeftOutOfTheQueue) {
    // No officer point, and soldiers listed twice: the second share wins.
    loadSceneJson(spawnScene({"Enemy1", "Enemy12"},
                             R"([{"ranked": "soldier", "count": 4}, {"ranked": "officer", "count": 3},
                                 {"ranked": "serge", "count": 1}, {"ranked": "soldier", "count": 2}])",
                             5));
    frames(1);
    EXPECT_TRUE(log.contains("Нет спавнера на этот ранг  -officer   либо нет врага с таким рангом"));
    EXPECT_EQ(controller().TotalEnemiesForMap, 10);
    EXPECT_EQ(shares(), (std::vector<int>{2, 1}));
    EXPECT_EQ(NewSpawnerController::AllCurrentEnemies, 3);

    // So the map still clears once the three are made and killed.
    for (int i = 0; i < 3; ++i) {
        seconds(1);
        while (battleground().childCount() > 0) {
            killOne();
            frames(1);
        }
    }
    seconds(2);
    EXPECT_EQ(NewSpawnerController::AllCurrentEnemies, 0);
    EXPECT_EQ(PullOfDeath::DeathForAllTime, 3);
    EXPECT_FALSE(Map::lvlActive);
}

class SpawnerWithoutATemplate : private ink::test::WithoutEnemyTemplate, public SpawnerTest {
protected:
    SpawnerWithoutATemplate() : WithoutEnemyTemplate("Enemy22Boss1"), SpawnerTest(content.path()) {}
};

TEST_F(SpawnerWithoutATemplate, MissingTemplateNeverMatches) {
    // A kind with no template under Enemies/.
    loadSceneJson(spawnScene({"Enemy22Boss1", "Enemy1"}, R"([{"ranked": "soldier", "count": 2}])", 5));
    frames(1);
    EXPECT_TRUE(log.contains("Враг не найденsoldier"));
    EXPECT_TRUE(log.contains("== null"));
    EXPECT_EQ(shares(), (std::vector<int>{0, 2}));
    EXPECT_EQ(NewSpawnerController::AllCurrentEnemies, 2);
}

TEST_F(SpawnerTest, ReleasesOneEveryFifthOfASecondUpToTheCap) {
    loadSceneJson(spawnScene({"Enemy1", "Enemy1"}, R"([{"ranked": "soldier", "count": 5}])", 3));
    frames(1);
    EXPECT_EQ(battleground().childCount(), 0u);
    seconds(0.25);
    EXPECT_EQ(battleground().childCount(), 1u);
    EXPECT_EQ(battleground().child(0)->name(), "Enemy1(Clone)");
    seconds(0.2);
    EXPECT_EQ(battleground().childCount(), 2u);
    seconds(3);
    // The cap holds: three live, two queued.
    EXPECT_EQ(battleground().childCount(), 3u);
    EXPECT_EQ(Battleground::Child, 3);
    EXPECT_TRUE(Battleground::IsLocked);
    EXPECT_EQ(NewSpawnerController::AllCurrentEnemies, 2);

    // One death makes room: within a poll and a sweep step the next comes.
    killOne();
    frames(1);
    EXPECT_EQ(Battleground::Child, 2);
    EXPECT_EQ(PullOfDeath::bodys, 1);
    seconds(0.35);
    EXPECT_EQ(battleground().childCount(), 3u);
    EXPECT_EQ(NewSpawnerController::AllCurrentEnemies, 1);
    EXPECT_TRUE(Map::lvlActive);
}

TEST_F(SpawnerTest, NothingIsReleasedWithAnEmptyListOrAZeroCap) {
    loadSceneJson(spawnScene({"Enemy1"}, "[]", 3));
    seconds(2);
    EXPECT_EQ(NewSpawnerController::AllCurrentEnemies, 0);
    EXPECT_EQ(battleground().childCount(), 0u);
    // Nothing queued, nothing live: the level clears.
    EXPECT_FALSE(Map::lvlActive);

    loadSceneJson(spawnScene({"Enemy1"}, R"([{"ranked": "soldier", "count": 2}])", 0));
    seconds(3);
    EXPECT_EQ(battleground().childCount(), 0u);
    EXPECT_EQ(NewSpawnerController::AllCurrentEnemies, 2);
    EXPECT_TRUE(Battleground::IsLocked);
    EXPECT_TRUE(Map::lvlActive);
}

TEST_F(SpawnerTest, BattlegroundStrengthAndCount) {
    // A stray child counts as live and is reported; a second battleground
    // lends its strength and goes.
    loadSceneJson(spawnScene({"Enemy1"}, "[]", 3, 1.5f, R"({"name": "Crate"})"));
    frames(1);
    EXPECT_FLOAT_EQ(Battleground::globalPower, 1.5f);
    EXPECT_EQ(Battleground::Child, 1);
    EXPECT_TRUE(log.contains("На батлграунде какая то хуйня, а должен быть враг"));

    Object& second = scene().createObject("Battleground 2");
    auto& bg2 = second.add<Battleground>();
    bg2.p_GlobalPower = 2;  // read at creation: set on the template in practice
    frames(1);
    EXPECT_EQ(Battleground::instance.get(), scene().find("Battleground")->get<Battleground>());

    Battleground::Child = 2;
    Battleground::BGLock(3);
    EXPECT_FALSE(Battleground::IsLocked);
    Battleground::BGLock(2);
    EXPECT_TRUE(Battleground::IsLocked);
}

TEST_F(SpawnerTest, HolderTrimsTheOldestBodyEveryHalfSecondDownToEight) {
    loadSceneJson(spawnScene({"Enemy1"}, "[]", 3));
    frames(1);
    // Keep the level running without enemies (trimming stops with it): a
    // queued count holds the clear check off.
    NewSpawnerController::AllCurrentEnemies = 1;
    PullOfDeath& pull = *scene().find("PullOfDeath")->get<PullOfDeath>();
    std::vector<ink::Ref<Object>> bodies;
    for (int i = 0; i < 20; ++i) {
        Object& b = scene().createObject("Body " + std::to_string(i), &battleground());
        bodies.emplace_back(&b);
        pull.GetBody(&b);
    }
    EXPECT_EQ(PullOfDeath::bodys, 20);
    EXPECT_EQ(PullOfDeath::DeathForAllTime, 20);
    EXPECT_EQ(battleground().childCount(), 0u);
    EXPECT_EQ(scene().find("PullOfDeath")->childCount(), 20u);

    seconds(0.55);
    EXPECT_EQ(PullOfDeath::bodys, 19);
    EXPECT_FALSE(bodies[0]);
    EXPECT_TRUE(bodies[1]);
    seconds(5.5);
    EXPECT_EQ(PullOfDeath::bodys, 8);
    EXPECT_FALSE(bodies[11]);
    EXPECT_TRUE(bodies[12]);
    seconds(2);
    EXPECT_EQ(PullOfDeath::bodys, 8);
    EXPECT_EQ(scene().find("PullOfDeath")->childCount(), 8u);
    EXPECT_EQ(PullOfDeath::DeathForAllTime, 20);
}

TEST_F(SpawnerTest, OneShotPullSlowsTheSoundsItHolds) {
    loadSceneJson(R"({"objects": [
      {"name": "Shots", "components": [{"type": "OneShotPull"}, {"type": "AudioSource", "playOnCreate": false}],
       "children": [{"name": "A", "components": [{"type": "AudioSource", "playOnCreate": false}]},
                    {"name": "B", "components": [{"type": "AudioSource", "playOnCreate": false}]}]},
      {"name": "Empty", "components": [{"type": "OneShotPull"}, {"type": "AudioSource", "playOnCreate": false}]}
    ]})");
    frames(1);
    Object& shots = *scene().find("Shots");
    // Two children: the first two sources of the subtree, its own first.
    EXPECT_FLOAT_EQ(shots.get<ink::AudioSource>()->pitch(), 0.5f);
    EXPECT_FLOAT_EQ(shots.child(0)->get<ink::AudioSource>()->pitch(), 0.5f);
    EXPECT_FLOAT_EQ(shots.child(1)->get<ink::AudioSource>()->pitch(), 1.0f);
    EXPECT_EQ(shots.get<OneShotPull>()->sound, 2);
    EXPECT_FLOAT_EQ(scene().find("Empty")->get<ink::AudioSource>()->pitch(), 1.0f);
}

}  // namespace
