// The level-completed tally (earnings, first-clear bonus, completion and
// map access in the store), the result panels' buttons and advertisement
// spacing, and experience turning into levels.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Object.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Image.h"
#include "game/core/EventSystem.h"
#include "game/items/UpgradeSystem.h"
#include "game/levels/Advertising.h"
#include "game/levels/LevelCompleted.h"
#include "game/levels/MainMenu.h"
#include "game/levels/Map.h"
#include "game/levels/PanelGameOver.h"
#include "game/save/SaveController.h"
#include "tests/game/levels/LevelScene.h"
#include "tests/support/SceneFixture.h"

namespace {

using levels_test::levelScene;
using levels_test::textAt;
using levels_test::uiChild;

std::string mapAt(int location, int number, int bonus = 50) {
    return R"("minute": 1, "second": 0, "location": )" + std::to_string(location) + R"(, "number": )" +
           std::to_string(number) + R"(, "BonusExp": )" + std::to_string(bonus);
}

class TallyTest : public ink::test::SceneFixture {
protected:
    // These scenes hold spawners with nothing to release, which a real
    // map's load refuses: what is pinned here is how the game copes.
    TallyTest() { engine().library().setLoadChecks(false); }
    // Loads the map, lets its creation run, then ends the run with these
    // earnings as the clear check would.
    void completeRun(const std::string& mapFields, int exp, int coins, int fearters = 0) {
        loadSceneJson(levelScene(mapFields, /*standInEnemy=*/true));
        frames(1);
        Map::expOnMap = exp;
        Map::coinsOnMap = coins;
        Map::fearterOnMap = fearters;
        EventSystem::TriggerEvent(EventKey::LevelCompleted);
        ASSERT_TRUE(uiChild(scene(), "PanelLevelCompleted").activeSelf());
    }
    std::string panelText(const char* name) {
        return textAt(scene(), (std::string("PanelLevelCompleted/Window/") + name).c_str());
    }
    float fill(const char* path) {
        return uiChild(scene(), "PanelLevelCompleted").findPath(path)->get<ink::Image>()->fillAmount;
    }
};

TEST_F(TallyTest, FirstClearCountsTheBonusInTheLineAndTheExperience) {
    completeRun(mapAt(1, 1, 50), 30, 14, 2);
    EXPECT_EQ(panelText("Coins"), "14");
    EXPECT_EQ(panelText("Fearters"), "2");
    EXPECT_EQ(panelText("Experience"), "Experience: +80");
    EXPECT_EQ(panelText("Enemies"), "Destroyed Enemies: 0");
    EXPECT_EQ(panelText("Level"), "Level: 1");
    // The bar says what the player holds towards level 2, not the run's gain.
    EXPECT_EQ(panelText("ExpBar/Progress"), "80 / 100");
    EXPECT_EQ(UpgradeSystem::exp, 80);
    EXPECT_TRUE(Map::isFinished);
    EXPECT_TRUE(SaveController::completedMaps[0]);
    EXPECT_TRUE(SaveController::accessToMaps[1]);
    auto& store = ink::settings();
    EXPECT_EQ(store.getInt("coins", -1), 14);
    EXPECT_EQ(store.getInt("fearters", -1), 2);
    EXPECT_EQ(store.getInt("exp", -1), 80);
    EXPECT_FLOAT_EQ(fill("Window/ExpBar/New/Origin"), 0.0f);
    EXPECT_FLOAT_EQ(fill("Window/ExpBar/New"), 0.8f);
}

TEST_F(TallyTest, MapCompletedBeforeGivesNoBonusAndAddsToTheTotals) {
    completeRun(mapAt(1, 1, 50), 30, 14);
    completeRun(mapAt(1, 1, 50), 30, 6);
    EXPECT_EQ(panelText("Experience"), "Experience: +30");
    EXPECT_EQ(UpgradeSystem::exp, 110 - 100);  // 80 + 30 passes level 1's 100
    EXPECT_EQ(panelText("Level"), "Level: 2");
    EXPECT_EQ(panelText("ExpBar/Progress"), "10 / 200");
    // A new level empties the old bar.
    EXPECT_FLOAT_EQ(fill("Window/ExpBar/New/Origin"), 0.0f);
    EXPECT_FLOAT_EQ(fill("Window/ExpBar/New"), 10.0f / 200.0f);
    EXPECT_EQ(ink::settings().getInt("coins", -1), 20);
}

TEST_F(TallyTest, EndlessRunNeitherMarksACampaignMapNorTakesItsBonus) {
    // A fresh start: the leftovers of no campaign map say "not finished",
    // with a bonus from the last campaign map that was loaded.
    completeRun(mapAt(1, 3, 90), 0, 0);
    const std::string completedBefore = ink::settings().getString("completed");
    const std::string mapsBefore = ink::settings().getString("maps");
    const int expBefore = UpgradeSystem::exp;
    Map::isFinished = false;

    completeRun(R"("isInfinity": true, "location": 1, "number": 1)", 5, 14, 9);
    EXPECT_EQ(panelText("Coins"), "2");
    EXPECT_EQ(panelText("Fearters"), "9");
    EXPECT_EQ(panelText("Experience"), "");
    EXPECT_EQ(UpgradeSystem::exp, expBefore + 5);
    EXPECT_EQ(ink::settings().getString("completed"), completedBefore);
    EXPECT_EQ(ink::settings().getString("maps"), mapsBefore);
    EXPECT_FALSE(SaveController::completedMaps[0]);
    EXPECT_EQ(ink::settings().getInt("fearters", -1), 9);
}

TEST_F(TallyTest, CompletionOpensTheNextMapAcrossLocationsAndNotPastTheLast) {
    struct Case {
        int location, number;
        int opened;  // index opened, -1: none
    };
    for (const Case& c : {Case{1, 8, 8}, Case{2, 3, 11}, Case{3, 8, -1}}) {
        completeRun(mapAt(c.location, c.number), 0, 0);
        const int index = (c.location - 1) * 8 + c.number - 1;
        EXPECT_TRUE(SaveController::completedMaps[static_cast<std::size_t>(index)]);
        const std::string maps = ink::settings().getString("maps");
        if (c.opened >= 0) {
            EXPECT_TRUE(SaveController::accessToMaps[static_cast<std::size_t>(c.opened)]) << c.number;
        }
        // The flags in the store are the flags in play: a save happened.
        std::string expected;
        for (bool a : SaveController::accessToMaps) expected += a ? "True;" : "False;";
        EXPECT_EQ(maps, expected);
        EXPECT_EQ(ink::settings().getString("completed").substr(0, 5), "False");
    }
    // The last map opened nothing past the end.
    EXPECT_EQ(SaveController::accessToMaps.size(), 24u);
}

TEST_F(TallyTest, AdvertisementsFollowTheExitCounts) {
    // Restart shows one when the count passes 2, the map list when it
    // passes 1; each shown one starts the count again.
    completeRun(mapAt(1, 1), 0, 0);
    auto* panel = uiChild(scene(), "PanelLevelCompleted").get<LevelCompleted>();
    int shown = Advertising::shownCount();
    panel->Restart();
    panel->Restart();
    EXPECT_EQ(Advertising::shownCount(), shown);
    panel->Restart();
    EXPECT_EQ(Advertising::shownCount(), shown + 1);
    EXPECT_EQ(Advertising::countSession, 0);
    panel->LoadMaps();
    EXPECT_EQ(Advertising::shownCount(), shown + 1);
    panel->LoadMaps();
    EXPECT_EQ(Advertising::shownCount(), shown + 2);
    EXPECT_EQ(MainMenu::startState, "Maps");

    auto* over = uiChild(scene(), "PanelGameOver").get<PanelGameOver>();
    shown = Advertising::shownCount();
    over->Restart();
    over->Restart();
    over->Restart();
    EXPECT_EQ(Advertising::shownCount(), shown + 1);
}

TEST_F(TallyTest, ResultButtonsReloadTheSceneOrGoToTheMenu) {
    // Built under the name of a listed scene, so that a reload by build
    // number visibly comes back from that scene's file.
    loadSceneJson(levelScene(mapAt(1, 1), true), "Menu");
    const int index = scene().buildIndex();
    ASSERT_GE(index, 0);
    ink::Object* over = scene().find("UI")->findChild("PanelGameOver");
    over->get<PanelGameOver>()->Show("GAME OVER");
    EXPECT_TRUE(over->activeSelf());
    EXPECT_EQ(textAt(scene(), "PanelGameOver/Window/Message"), "GAME OVER");
    over->get<PanelGameOver>()->Restart();
    EXPECT_NE(scene().find("UI"), nullptr);  // the load waits for the frame's end
    frames(1);
    EXPECT_EQ(scene().buildIndex(), index);
    EXPECT_EQ(scene().find("UI"), nullptr);

    loadSceneJson(levelScene(mapAt(1, 1), true));
    MainMenu::startState.clear();
    scene().find("UI")->findChild("PanelGameOver")->get<PanelGameOver>()->LoadMaps();
    frames(1);
    EXPECT_EQ(scene().name(), "Menu");
    EXPECT_EQ(MainMenu::startState, "Maps");
}

}  // namespace
