// The player's experience turned into levels, with or without the level-up
// panel in the scene; the panel's learning points per level gained.
#include <gtest/gtest.h>

#include "engine/store/StoreModule.h"
#include "game/items/UpgradeSystem.h"
#include "game/levels/Map.h"
#include "tests/support/SceneFixture.h"

namespace {

class Upgrades : public ink::test::SceneFixture {};

TEST_F(Upgrades, ExperienceBecomesLevelsWithoutAPanelInTheScene) {
    struct Case {
        int gained;
        int level, left;
    };
    Map::isFinished = true;
    for (const Case& c : {Case{100, 1, 100}, Case{350, 3, 50}, Case{101, 2, 1}}) {
        ink::settings().setInt("level", 1);
        UpgradeSystem::exp = 0;
        UpgradeSystem::AddExp(c.gained);
        EXPECT_EQ(UpgradeSystem::level(), c.level) << c.gained;
        EXPECT_EQ(UpgradeSystem::exp, c.left) << c.gained;
    }
}

TEST_F(Upgrades, LevelUpPanelGetsThePointsOfEveryLevelGained) {
    loadSceneJson(R"({"objects": [{"name": "LevelUp",
        "components": [{"type": "UpgradeSystem", "expToNextLevel": 50, "learningPoints": 3}]}]})");
    Map::isFinished = true;
    UpgradeSystem::AddExp(200);  // 50 at level 1, 100 at level 2: two levels, 50 left
    EXPECT_EQ(UpgradeSystem::level(), 3);
    EXPECT_EQ(UpgradeSystem::exp, 50);
    auto* panel = scene().find("LevelUp")->get<UpgradeSystem>();
    EXPECT_EQ(panel->learningPoints, 3);
    seconds(1.05);
    EXPECT_EQ(panel->learningPoints, 6);
}

}  // namespace
