// The player's experience turned into levels, with or without the level-up
// panel in the scene; the panel's learning points per level gained.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Stats.h"
#include "game/items/UpgradeSystem.h"
#include "game/levels/Map.h"
#include "game/save/SavedRanges.h"
#include "tests/support/SceneFixture.h"

namespace {

// Experience added through the static AddExp settles the level and the remainder at once, while a
// panel in the scene shows its window and points only after about a second of game time. Points
// not yet accepted lie in the settings store, which is how they outlive the scene that awarded
// them; accepted stats are written there too. Each test sets Map::isFinished before it adds
// experience.
class Upgrades : public ink::test::SceneFixture {};

TEST_F(Upgrades, ExperienceBecomesLevelsWithoutAPanelInTheScene) {
    struct Case {
        int gained;
        int level, left;
    };
    Map::isFinished = true;
    for (const Case& c : {Case{100, 1, 100}, Case{350, 3, 50}, Case{101, 2, 1}}) {
        // Level and experience outlive a case, so both start over here; otherwise the 100 left by
        // the first case would join the 350 of the second and leave 150. A level costs 100 times
        // its number and must be exceeded: 350 - 100 - 200 leaves 50 at level 3, while exactly 100
        // buys nothing.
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
    // Still the configured 3, which is the award for one level. After the wait the count becomes 2
    // levels x 3 = 6; it is replaced, not added to, or it would read 9.
    EXPECT_EQ(panel->learningPoints, 3);
    seconds(1.05);
    EXPECT_EQ(panel->learningPoints, 6);
}

}  // namespace

namespace {

// The shipped level-up panel beside a player with 100 health and no armor.
constexpr const char* kPanelScene = R"({"objects": [
    {"name": "Bus", "components": [{"type": "EventSystem"}]},
    {"name": "Player", "tag": "Player", "components": [{"type": "Stats", "healtPoint": 100, "armor": 0}]},
    {"template": "UI/PanelLevelUp"}]})";

class LevelUpPanel : public ink::test::SceneFixture {
protected:
    // A second call within a test stands for entering another map. The panel is fetched anew each
    // time, because the earlier pointer belongs to the scene just replaced.
    void load() {
        loadSceneJson(kPanelScene);
        frames(1);
        panel = scene().find("PanelLevelUp")->get<UpgradeSystem>();
        ASSERT_NE(panel, nullptr);
    }
    UpgradableProperty& row(const char* name) {
        return *scene()
                    .find("PanelLevelUp")
                    ->findChild("Window")
                    ->findChild("Rows")
                    ->findChild(name)
                    ->get<UpgradableProperty>();
    }
    bool windowShown() { return scene().find("PanelLevelUp")->findChild("Window")->activeSelf(); }
    bool okEnabled() { return panel->btnOk->interactable; }
    ink::Color okCaption() { return panel->btnOk->object().child(0)->get<ink::Text>()->color; }
    std::vector<bool> addButtons() {
        std::vector<bool> on;
        for (const char* r : {"Health", "Regeneration", "Damage", "Armor"}) on.push_back(row(r).btnAdd->interactable);
        return on;
    }
    Stats& stats() { return *scene().find("Player")->get<Stats>(); }
    UpgradeSystem* panel = nullptr;
};

TEST_F(LevelUpPanel, PointsAreSpentTakenBackAndAcceptedOnlyWhenAllAreSpent) {
    load();
    Map::isFinished = true;
    EXPECT_FALSE(windowShown());
    UpgradeSystem::AddExp(150);
    EXPECT_EQ(UpgradeSystem::level(), 2);
    seconds(1.1);
    ASSERT_TRUE(windowShown());
    ASSERT_EQ(panel->learningPoints, 3);
    EXPECT_EQ(panel->txtLearningPoints->text, "Learning Points: 3");
    EXPECT_EQ(panel->txtLevel->text, "Level: 2");
    EXPECT_FALSE(okEnabled());
    EXPECT_EQ(okCaption(), (ink::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FALSE(row("Health").btnSub->interactable) << "nothing to take back yet";

    // Each press on Health is worth 5, so two take 100 to 110 and leave one of the three points
    // for Armor.
    row("Health").Add();
    row("Health").Add();
    EXPECT_EQ(stats().healtPoint, 110);
    EXPECT_EQ(row("Health").txtAmount->text, "110");
    EXPECT_TRUE(row("Health").btnSub->interactable);
    row("Armor").Add();
    EXPECT_EQ(panel->learningPoints, 0);
    EXPECT_EQ(addButtons(), std::vector<bool>(4, false)) << "the last point shuts every add button";
    EXPECT_TRUE(okEnabled());
    EXPECT_EQ(okCaption(), (ink::Color{1, 1, 1, 1}));

    // Taking one point back undoes the row's own gain and reverses both gates together: points go
    // from 0 to 1, so the add buttons open and OK closes.
    row("Armor").Sub();
    EXPECT_EQ(stats().armor, 0);
    EXPECT_EQ(addButtons(), std::vector<bool>(4, true));
    EXPECT_FALSE(okEnabled());
    EXPECT_FALSE(row("Armor").btnSub->interactable) << "all of the row's points are back";
    row("Armor").Sub();  // a stray call with nothing spent hands out nothing
    EXPECT_EQ(panel->learningPoints, 1);

    row("Regeneration").Add();
    panel->AcceptChanges();
    EXPECT_EQ(ink::settings().getInt("hp", -1), 110);
    EXPECT_FLOAT_EQ(ink::settings().getFloat("hr", -1), stats().healthRegen);
    EXPECT_FALSE(ink::settings().has(UpgradeSystem::kWaitingKey)) << "nothing left waiting";
    frames(2);
    EXPECT_FALSE(windowShown());
    EXPECT_FALSE(row("Health").btnSub->interactable) << "accepted points stay spent";
}

TEST_F(LevelUpPanel, PointsNotAcceptedWaitForTheNextScene) {
    load();
    Map::isFinished = true;
    UpgradeSystem::AddExp(350);  // two levels: 6 points
    seconds(1.1);
    ASSERT_EQ(panel->learningPoints, 6);
    row("Health").Add();
    row("Armor").Add();
    // The store keeps the full award of 2 x 3 until AcceptChanges, though two of the points are
    // already spent on the panel.
    EXPECT_EQ(ink::settings().getInt(UpgradeSystem::kWaitingKey, -1), 6) << "spent is not accepted";

    // The map is left; the next one's panel shows them all again, from its
    // first frames, and the values spent were never saved.
    load();
    EXPECT_EQ(stats().healtPoint, 100);
    frames(2);
    EXPECT_TRUE(windowShown());
    EXPECT_EQ(panel->learningPoints, 6);

    // Another level on top of the waiting ones adds its own points.
    UpgradeSystem::AddExp(301);
    // One more level brings 3 points, which join the 6 from the store instead of replacing them.
    seconds(1.1);
    EXPECT_EQ(UpgradeSystem::level(), 4);
    EXPECT_EQ(panel->learningPoints, 9);
}

}  // namespace

namespace {

// However much experience comes, experience and levels stay within what the
// save holds, and the learning points with them.
TEST_F(Upgrades, ExperienceAndLevelsStopAtTheMostPlayKeeps) {
    // The cases start with experience at its cap, the level at its cap, both just below, and both
    // far above. In the first a plain int sum would overflow; the last expects values already out
    // of range to be brought back even by a gain of 1.
    struct Case {
        int level, exp, gained;
    } cases[] = {
        {1, saved::kMostExp, std::numeric_limits<int>::max()},
        {saved::kMostLevel, 0, std::numeric_limits<int>::max()},
        {saved::kMostLevel - 1, saved::kMostExp - 5, 1000},
        {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 1},
    };
    Map::isFinished = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ink::settings().setInt("level", c.level);
        ink::settings().remove(UpgradeSystem::kWaitingKey);
        UpgradeSystem::exp = c.exp;
        UpgradeSystem::AddExp(c.gained);
        EXPECT_GE(UpgradeSystem::level(), 1);
        EXPECT_LE(UpgradeSystem::level(), saved::kMostLevel);
        // A sum that wrapped round would show as a negative value, which the upper bound alone
        // would let through.
        EXPECT_GE(UpgradeSystem::exp, 0);
        EXPECT_LE(UpgradeSystem::exp, saved::kMostExp);
        EXPECT_LE(UpgradeSystem::waitingPoints(), saved::kMostPoints);
        // The price grows with the level, so it must still be positive at the cap; at zero or
        // below, further levels would cost nothing.
        EXPECT_GT(UpgradeSystem::GetNeedExpToLevelUp(), 0);
    }
}

}  // namespace
