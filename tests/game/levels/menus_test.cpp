// The way through the menus on the shipped scenes: start-up, consent,
// splash, the menu's screens, the map list, a map and back; and the pause
// panel with the time scale after each of its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/camera/CameraNoise.h"
#include "engine/platform/Input.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "game/core/Comfort.h"
#include "game/levels/HandedLayout.h"
#include "game/levels/MainMenu.h"
#include "game/levels/ManagerPanelMaps.h"
#include "game/levels/Map.h"
#include "game/levels/PanelPause.h"
#include "game/levels/StartupScenes.h"
#include "game/save/SaveController.h"
#include "tests/support/SceneFixture.h"

namespace {

class Menus : public ink::test::SceneFixture {
protected:
    // The ASSERT returns from this helper, not from the test that called it: after a failed load
    // the test carries on in whatever scene was there before.
    void load(const char* name) {
        std::string error;
        ASSERT_TRUE(engine().loadSceneNow(name, &error)) << error;
    }
    const std::string& sceneName() { return scene().name(); }
    // Frames until the scene is `name`, at most `limit` of them.
    bool reach(const std::string& name, int limit = 240) {
        // The name is checked before each frame, so a scene that is already current costs none.
        // The default limit is four seconds at 60 frames a second.
        for (int i = 0; i < limit && sceneName() != name; ++i) frames(1);
        return sceneName() == name;
    }
    // Clicks the component directly, with no pointer or screen position involved. The name may
    // also be a path from a root object.
    void press(const char* name) {
        ink::Object* o = scene().find(name);
        ASSERT_NE(o, nullptr) << name;
        auto* b = o->get<ink::Button>();
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    // The Canvas animator has one state per menu screen, so the name of its current state tells
    // which screen is showing.
    ink::Animator& menuScreens() { return *scene().find("Canvas")->get<ink::Animator>(); }
    std::string screen() { return menuScreens().currentStateName(); }
};

// The consent is asked while "result_gdpr" is 0, and never after an answer.
TEST_F(Menus, StartUpAsksForConsentOnceThenGoesThroughTheSplashToTheMenu) {
    struct Case {
        int stored;          // "result_gdpr" before the start
        const char* answer;  // the consent button pressed, if asked
        int storedAfter;
    };
    // 0 means not asked yet, 1 accepted and 2 declined. The last two rows start with an answer
    // stored, so their null button also means the GDPR scene is not expected.
    const Case cases[] = {{0, "Btn Accept", 1}, {0, "Btn Decline", 2}, {1, nullptr, 1}, {2, nullptr, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ink::settings().setInt("result_gdpr", c.stored);
        // Index 0 is the scene a build starts with, so the order of the build list is pinned along
        // with the flow.
        ASSERT_EQ(engine().buildIndexOf("Startup"), 0);
        load("Startup");
        frames(2);
        if (c.answer) {
            ASSERT_EQ(sceneName(), "GDPR");
            press("Canvas/Window/Btn Privacy Policy");
            EXPECT_EQ(ink::settings().getInt("result_gdpr"), 0) << "the privacy page is no answer";
            frames(1);
            press((std::string("Canvas/Window/") + c.answer).c_str());
        }
        ASSERT_TRUE(reach("Splash"));
        EXPECT_EQ(ink::settings().getInt("result_gdpr"), c.storedAfter);
        ASSERT_TRUE(reach("Menu", 200));
    }
}

TEST_F(Menus, FromTheMenuToAMapAndBackToTheMapListWhereTheNextMapIsOpen) {
    load("Menu");
    frames(2);
    EXPECT_EQ(screen(), "Intro");
    // find passes over inactive objects, so a null result here means hidden, not absent.
    EXPECT_FALSE(scene().find("Canvas/PanelLoading")) << "hidden when the menu starts";
    press("Canvas/Intro");
    frames(3);
    EXPECT_EQ(screen(), "Menu");
    EXPECT_NEAR(clock().timeScale(), 1.0f, 1e-6) << "the intro hands the pace to its helper";
    press("Canvas/Main Screen/Btn Play");
    frames(2);
    ASSERT_EQ(screen(), "Maps");

    // Rows holds the rows, and each row holds its map buttons: child 0 of the first row is map 1,
    // child 1 is map 2.
    ink::Object* row = scene().find("Canvas/Maps Screen/Pages/Page 1/Rows")->child(0);
    ASSERT_TRUE(row->child(0)->get<ink::Button>()->interactable);
    EXPECT_FALSE(row->child(1)->get<ink::Button>()->interactable) << "map 2 is closed at the start";
    row->child(0)->get<ink::Button>()->click();
    EXPECT_TRUE(scene().find("Canvas/PanelLoading")) << "shown while the map loads";
    // The click only asks for the scene; the change comes with the frames that follow, two at
    // most.
    ASSERT_TRUE(reach("map1", 2));

    // Cleared: the level-completed panel opens map 2; its Maps button goes back.
    SaveController::accessToMaps[1] = true;
    // No fight is played here: the test sets the flag of map 2 (index 1) itself and saves it, then
    // leaves through the Maps button of PanelGameOver.
    SaveController::SaveData();
    ink::Object* ui = scene().find("UI");
    ui->findChild("PanelGameOver")->setActive(true);
    ink::Object* maps = ui->findPath("PanelGameOver/Window/BtnMaps");
    ASSERT_NE(maps, nullptr);
    maps->get<ink::Button>()->click();
    ASSERT_TRUE(reach("Menu", 2));
    frames(3);
    // A plain load of Menu starts on Intro, as checked at the top of this test; coming from a map
    // skips that screen.
    EXPECT_EQ(screen(), "Maps") << "a map leaves into the map list";
    // Looked up again because the earlier pointer belonged to the menu scene that was unloaded
    // when map1 was opened.
    row = scene().find("Canvas/Maps Screen/Pages/Page 1/Rows")->child(0);
    EXPECT_TRUE(row->child(1)->get<ink::Button>()->interactable);
    row->child(1)->get<ink::Button>()->click();
    EXPECT_TRUE(reach("map2", 2));
}

TEST_F(Menus, BackLeadsFromTheShopToTheMapsAndFromTheMapsToTheMainScreen) {
    struct Case {
        const char* trigger;   // how the screen was reached; "" for the intro
        const char* expected;  // the screen after Back and its turn
    };
    // Back goes up one level at a time: Shop to Maps, Maps to Menu. Intro and Menu have nothing
    // above them and stay as they are.
    const Case cases[] = {{"", "Intro"}, {"Menu", "Menu"}, {"Maps", "Menu"}, {"Shop", "Maps"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trigger);
        load("Menu");
        frames(2);
        MainMenu* menu = scene().find("Menu")->get<MainMenu>();
        if (*c.trigger) menu->ChangeState(c.trigger);
        frames(2);
        menu->Back();
        // Half a second, so that the turn between the screens is over before the state is read.
        frames(30);
        EXPECT_EQ(screen(), c.expected);
    }
}

TEST_F(Menus, LoadingPanelShowsExactlyOneTip) {
    load("Menu");
    frames(2);
    // Called directly, with no map being loaded, so the panel stays up long enough for its tips to
    // be counted.
    MainMenu::showLoadingPanel();
    frames(2);
    ink::Object* tips = scene().find("Canvas/PanelLoading/Tips");
    ASSERT_NE(tips, nullptr);
    int shown = 0;
    // Counts the tips that are switched on; which one was picked is left open.
    for (std::size_t i = 0; i < tips->childCount(); ++i) shown += tips->child(i)->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

TEST_F(Menus, UnknownMapLeavesTheMenuUncovered) {
    load("Menu");
    frames(2);
    MainMenu::StartMap("map99");
    frames(2);
    EXPECT_EQ(sceneName(), "Menu");
    EXPECT_FALSE(scene().find("Canvas/PanelLoading"));
    // The message is matched by its text, so rewording it in the game means changing it here as
    // well.
    EXPECT_TRUE(log.contains("Нет Карты: map99"));
}

// --- the map list on a small scene of its own

class MapList : public ink::test::SceneFixture {
protected:
    // The save data is built before the scene is loaded, since the list makes its buttons from it.
    // The list fills page objects that already exist, so pages must match the map count at eight
    // to a page: 10 maps need 2.
    void build(const char* gameData, int pages) {
        SaveController::BuildFromGameData(gameData);
        std::string pageJson;
        for (int p = 0; p < pages; ++p) {
            if (p) pageJson += ",";
            // The order of the children matters: Caption is child 0 and Rows child 1, which is how
            // rows() finds them.
            pageJson +=
                R"({"name": "Page )" + std::to_string(p + 1) +
                R"(", "components": [{"type": "RectTransform"}], "children": [{"name": "Caption"}, {"name": "Rows"}]})";
        }
        loadSceneJson(R"({"objects": [
          {"name": "List", "components": [{"type": "RectTransform"},
             {"type": "ManagerPanelMaps", "btn": "UI/MapButton", "rowBtns": "UI/MapRow", "btnEmpty": "UI/MapButtonEmpty",
              "horizontalGroup": "List/Pages", "scrollbar": "List/Scrollbar"}],
           "children": [
             {"name": "Pages", "components": [{"type": "RectTransform"}], "children": [)" +
                      pageJson + R"(]},
             {"name": "Scrollbar", "components": [{"type": "RectTransform"}, {"type": "Scrollbar", "size": 0.3}]}]}]})");
        frames(1);
        // Fetched anew on every build, because the components of the scene before are gone; a test
        // that builds twice depends on it.
        list = scene().find("List")->get<ManagerPanelMaps>();
        bar = scene().find("List/Scrollbar")->get<ink::Scrollbar>();
    }
    // The page counts from zero, and the result is the object that holds the page's rows, not a
    // single row.
    ink::Object& rows(int page) { return *scene().find("List/Pages")->child(static_cast<std::size_t>(page))->child(1); }
    // Frames until the page turn ends (at most 3 s).
    int turn() {
        // Returns 0 when no turn is running and 180 when one never ended, so callers test for less
        // than 180 to learn that the turn finished.
        int n = 0;
        while (list->smoothScrollCorout && n < 180) {
            frames(1);
            ++n;
        }
        return n;
    }
    ManagerPanelMaps* list = nullptr;
    ink::Scrollbar* bar = nullptr;
};

TEST_F(MapList, PagesOfEightInRowsOfFourWithFillersInTheLastRow) {
    struct Case {
        const char* gameData;
        int pages;
        std::vector<std::vector<int>> buttonsPerRow;  // per page: map buttons in each row
        int fillers;                                  // in the last row
    };
    // 24 maps fill three pages of two full rows. With 10, eight fill the first page and two are
    // left, so the last row gets two fillers to make four.
    const Case cases[] = {
        {"Count Maps = 24\nBOSS = 8, 16, 24", 3, {{4, 4}, {4, 4}, {4, 4}}, 0},
        {"Count Maps = 10\nBOSS = 8", 2, {{4, 4}, {2}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameData);
        build(c.gameData, c.pages);
        // countPageMaps is the index of the last page, not the number of pages: 2 for three pages.
        // The scrollbar runs from 0 to 1, so one page is a step of 1/2 there, and of 1 with two
        // pages.
        EXPECT_EQ(list->countPageMaps, c.pages - 1);
        EXPECT_FLOAT_EQ(list->stepLeafMaps, 1.0f / static_cast<float>(c.pages - 1));
        // Runs on across rows and pages, so the captions must count without a gap or a restart.
        int number = 1;
        for (int p = 0; p < c.pages; ++p) {
            ink::Object& holder = rows(p);
            // Fatal on purpose: the row index is used on buttonsPerRow below, and a surplus row
            // would read past its end.
            ASSERT_EQ(holder.childCount(), c.buttonsPerRow[p].size());
            for (std::size_t r = 0; r < holder.childCount(); ++r) {
                ink::Object& row = *holder.child(r);
                int maps = 0;
                // Fillers are children without a Button, so this separates them from maps; what
                // remains of the child count must be the fillers.
                for (std::size_t k = 0; k < row.childCount(); ++k)
                    if (row.child(k)->get<ink::Button>()) {
                        EXPECT_EQ(row.child(k)->child(0)->get<ink::Text>()->text, std::to_string(number++));
                        ++maps;
                    }
                EXPECT_EQ(maps, c.buttonsPerRow[p][r]);
                // A row may hold fillers only if it is the last row of the last page.
                const bool last = p == c.pages - 1 && r + 1 == holder.childCount();
                EXPECT_EQ(static_cast<int>(row.childCount()) - maps, last ? c.fillers : 0);
            }
        }
    }
}

TEST_F(MapList, BossMapsCarryTheirMarkAndClosedMapsCannotBeTapped) {
    build("Count Maps = 10\nBOSS = 8", 2);
    // The argument counts from zero while the scene names count from one, and a boss map has a
    // suffix: 7 gives map8 Boss.
    EXPECT_EQ(ManagerPanelMaps::sceneNameOf(7), "map8 Boss");
    EXPECT_EQ(ManagerPanelMaps::sceneNameOf(8), "map9");
    // Row 1, button 3 is index 1 * 4 + 3 = 7, the boss map 8. On a button, child 0 is the number,
    // child 1 the boss mark and child 2 the lock.
    ink::Object& boss = *rows(0).child(1)->child(3);
    EXPECT_TRUE(boss.child(1)->activeSelf());
    EXPECT_FALSE(rows(0).child(1)->child(2)->child(1)->activeSelf());
    // With fresh save data map 1 is open and map 2 closed.
    EXPECT_TRUE(rows(0).child(0)->child(0)->get<ink::Button>()->interactable);
    EXPECT_FALSE(rows(0).child(0)->child(1)->get<ink::Button>()->interactable);
    EXPECT_TRUE(rows(0).child(0)->child(1)->child(2)->activeSelf()) << "the lock shows";
}

TEST_F(MapList, TheListHoldsItsFirstPageUntilAPageButtonIsPressed) {
    build("Count Maps = 24\nBOSS = 8, 16, 24", 3);
    // Until a page button is pressed, the list puts the scrollbar back to its first page, so this
    // value is gone a frame later.
    bar->setValue(0.7f);
    frames(1);
    EXPECT_EQ(bar->value(), 0.0f);

    list->OnButtonNext(0);
    EXPECT_LT(turn(), 180);
    // One page of three is 1 / (3 - 1) = 0.5 on the scrollbar.
    EXPECT_NEAR(bar->value(), 0.5f, 0.001f);
    bar->setValue(0.8f);
    frames(1);
    EXPECT_EQ(bar->value(), 0.8f) << "after a turn the scrollbar is the player's";
}

TEST_F(MapList, ATurnStartedDuringATurnAimsFromWhereTheFirstHasGotTo) {
    build("Count Maps = 24\nBOSS = 8, 16, 24", 3);
    list->OnButtonNext(0);
    frames(3);
    const float reached = bar->value();
    // Both limits are needed: they prove the first turn is still under way, otherwise the second
    // press would be an ordinary turn.
    ASSERT_GT(reached, 0.0f);
    ASSERT_LT(reached, 0.5f);
    list->OnButtonNext(0);
    turn();
    // The aim is one step from the present position, not the next page edge: a turn caught at 0.1
    // ends at 0.6. The cap keeps it inside the scrollbar's range.
    EXPECT_NEAR(bar->value(), std::min(1.0f, reached + 0.5f), 0.001f);
}

TEST_F(MapList, TurnsPastTheEndsStopAtThemAndOnePageDoesNotTurn) {
    build("Count Maps = 24\nBOSS = 8, 16, 24", 3);
    list->OnButtonPrevois(0);
    EXPECT_LT(turn(), 180) << "a turn before the first page ends at once";
    EXPECT_EQ(bar->value(), 0.0f);
    // Two turns go from 0 through 0.5 to 1.0, so the third press below starts on the last page.
    list->OnButtonNext(0);
    turn();
    list->OnButtonNext(0);
    turn();
    list->OnButtonNext(0);
    EXPECT_LT(turn(), 180) << "a turn past the last page ends";
    EXPECT_NEAR(bar->value(), 1.0f, 0.001f);

    // With one page, 1 / (pages - 1) would divide by zero; the step is 0 instead, and a turn aims
    // at where the bar already stands.
    build("Count Maps = 6\nBOSS = 6", 1);
    EXPECT_EQ(list->stepLeafMaps, 0.0f);
    list->OnButtonNext(0);
    EXPECT_LT(turn(), 180);
    EXPECT_EQ(bar->value(), 0.0f);
}

// --- the pause panel in a shipped map

class Pause : public ink::test::SceneFixture {
protected:
    // Runs before each test, so every one starts in a fresh map1. A fatal failure here makes gtest
    // skip the test body.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(engine().loadSceneNow("map1", &error)) << error;
        frames(2);
    }
    const std::string& sceneName() { return scene().name(); }
    // By name, or by a path below the first object of the path's first name.
    ink::Object* at(const std::string& path) {
        // Without a slash the position is npos, and substr then yields the whole name, so both
        // forms share this lookup.
        const auto slash = path.find('/');
        ink::Object* first = scene().find(path.substr(0, slash));
        if (!first || slash == std::string::npos) return first;
        ink::Object* o = first->findPath(path.substr(slash + 1));
        // findPath can return an object that is switched off, itself or through a parent; this
        // check makes a path answer like a plain name, with null for hidden.
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    void press(const char* name) {
        ink::Object* o = at(name);
        ASSERT_NE(o, nullptr) << name;
        o->get<ink::Button>()->click();
    }
    // Frames past the fade-in's 0.21 s (game time stands still after it,
    // so this counts frames, not game seconds).
    void pastTheFade() { frames(18); }
    // Use it only while the panel is open: at() gives null for a hidden panel, and the result is
    // not checked here.
    PanelPause* pause() { return at("PanelPause")->get<PanelPause>(); }
};

TEST_F(Pause, StopsAfterTheFadeAndResumeStartsTimeAtOnceThenCloses) {
    press("Btn Pause");
    frames(1);
    ASSERT_NE(at("PanelPause"), nullptr);
    EXPECT_FALSE(at("Joystick")) << "hidden while paused";
    EXPECT_GT(clock().timeScale(), 0.0f) << "the fade plays first";
    pastTheFade();
    EXPECT_EQ(clock().timeScale(), 0.0f);
    const double stood = clock().time();
    frames(30);
    EXPECT_EQ(clock().time(), stood) << "the game stands still";

    press("PanelPause/Buttons/Btn Resume");
    // Read with no frame in between, so the click itself must restore the time; the panel takes
    // until later to close.
    EXPECT_EQ(clock().timeScale(), 1.0f);
    EXPECT_TRUE(at("Joystick"));
    seconds(0.25);
    EXPECT_FALSE(at("PanelPause"));
}

TEST_F(Pause, EscPausesAndEscAgainResumes) {
    ink::Input::press(ink::Key::Escape);
    frames(1);
    // Let go before the next press, so that the second Esc arrives as a new key press and not as
    // one still held.
    ink::Input::release(ink::Key::Escape);
    frames(1);
    ASSERT_NE(at("PanelPause"), nullptr);
    pastTheFade();
    ASSERT_EQ(clock().timeScale(), 0.0f);
    ink::Input::press(ink::Key::Escape);
    frames(1);
    ink::Input::release(ink::Key::Escape);
    EXPECT_EQ(clock().timeScale(), 1.0f);
    frames(20);
    EXPECT_FALSE(at("PanelPause"));
}

TEST_F(Pause, AResumeDuringTheFadeInDoesNotStopTheGameAfterwards) {
    press("Btn Pause");
    frames(2);
    // Two frames are about 0.03 s, well inside the 0.21 s fade, so the stop at its end is still to
    // come.
    pause()->Resume();
    // Long enough for the fade to have run out; a stop left pending would show in the time scale
    // by now.
    seconds(0.5);
    EXPECT_EQ(clock().timeScale(), 1.0f);
    EXPECT_FALSE(clock().paused());
}

TEST_F(Pause, RestartFromSlowMotionGivesTheNewLevelItsNormalPace) {
    // 0.27 is about 1 / 3.7, so the physics step shrinks in proportion to the pace.
    const auto slow = clock().requestTime(0.27f, 0.02f / 3.7f);
    press("Btn Pause");
    // At 0.27 speed 60 frames give 0.27 s of game time, past the fade's 0.21 s; the 18 frames of
    // pastTheFade would give just 0.08 s.
    frames(60);  // the fade-in runs slowed too
    ASSERT_EQ(clock().timeScale(), 0.0f);
    pause()->Restart();
    frames(1);
    EXPECT_EQ(sceneName(), "map1");
    // The request itself must be gone, not merely outweighed, or the old slow motion could take
    // hold again in the new level.
    EXPECT_FALSE(clock().hasRequest(slow));
    EXPECT_EQ(clock().timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime(), 0.02f);
    frames(2);
    // The new level must take 1 as its normal pace, not the slowed 0.27 or the 0 of the pause it
    // was restarted from.
    EXPECT_EQ(Map::normalTimeScale, 1.0f);
}

TEST_F(Pause, MapsButtonOpensTheMenuOnTheMapList) {
    press("Btn Pause");
    pastTheFade();
    pause()->LoadMenu();
    frames(1);
    ASSERT_EQ(sceneName(), "Menu");
    frames(3);
    EXPECT_EQ(scene().find("Canvas")->get<ink::Animator>()->currentStateName(), "Maps");
    // The pause had time at 0 when the map was left; carried over, it would freeze the menu's
    // animations.
    EXPECT_GT(clock().timeScale(), 0.0f) << "the menu runs";
    EXPECT_GT(clock().fixedDeltaTime(), 0.0f);
}

TEST_F(Pause, SettingsOpenOverThePauseAndCloseWithIt) {
    press("Btn Pause");
    frames(1);
    press("PanelPause/Buttons/Btn Settings");
    ASSERT_TRUE(at("PanelPause/PanelSettings"));
    press("PanelPause/Buttons/Btn Resume");
    seconds(0.3);
    EXPECT_FALSE(at("PanelPause"));
    press("Btn Pause");
    frames(1);
    EXPECT_FALSE(at("PanelPause/PanelSettings")) << "a new pause starts on its buttons";
}

// The comfort buttons over the pause: each press steps its choice round,
// names it on the button, keeps it in the store and applies it (the shake
// while still paused, the hand as the HUD comes back).
TEST_F(Pause, ComfortButtonsStepTheirChoiceNameItAndApplyIt) {
    press("Btn Pause");
    frames(1);
    press("PanelPause/Buttons/Btn Settings");
    ASSERT_TRUE(at("PanelPause/PanelSettings"));
    // The text sits on the button object itself, and at() returns null for a hidden one, so this
    // is for use while the settings are open.
    const auto label = [&](const char* path) { return at(path)->get<ink::Text>()->text; };
    struct Case {
        const char* button;
        std::vector<std::string> labels;  // after each press, starting from the default
    } cases[] = {
        {"PanelSettings/Window/Gore", {"Less", "None", "Full"}},
        {"PanelSettings/Window/Shake", {"Gentle", "Off", "Strong"}},
        {"PanelSettings/Window/Hand", {"Left-handed", "Right-handed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        for (const std::string& want : c.labels) {
            press(c.button);
            // Compared straight after the click, so the caption has to change at once, without
            // waiting for a frame.
            EXPECT_EQ(label(c.button), want);
        }
    }
    // The store keeps its own lowercase word, apart from the caption shown on the button.
    EXPECT_EQ(ink::settings().getString(Comfort::kGoreKey), "full");

    // Two presses from Strong: the first gives Gentle, the second Off.
    press("PanelSettings/Window/Shake");
    press("PanelSettings/Window/Shake");
    EXPECT_FLOAT_EQ(ink::CameraNoise::playerScale, 0) << "shake off while paused";
    EXPECT_EQ(ink::settings().getString(Comfort::kShakeKey), "off");
    // The HUD is hidden under the pause: its joystick is reached through it.
    std::vector<HandedLayout*> layouts;
    scene().findAll(layouts, /*includeInactive=*/true);
    ASSERT_EQ(layouts.size(), 1u);
    const ink::RectTransform& joystick = *layouts[0]->object().findPath("Joystick")->get<ink::RectTransform>();
    // Read before the hand is changed, so the comparison after the resume has the original side to
    // mirror.
    const float right = joystick.anchorMin.x;
    press("PanelSettings/Window/Hand");
    EXPECT_EQ(ink::settings().getInt(Comfort::kLeftHandedKey), 1);
    press("PanelPause/Buttons/Btn Resume");
    frames(1);
    // The anchor is mirrored across the screen's width: an x of 0.1 would become 0.9.
    EXPECT_FLOAT_EQ(joystick.anchorMin.x, 1 - right) << "the joystick is under the other thumb when the HUD is back";
}

}  // namespace

namespace {

// After a won map the panel leads on to the next one, and the map list
// marks the won maps.
TEST_F(Menus, AWonMapLeadsOnToTheNextAndTheListMarksWhatWasWon) {
    struct Case {
        const char* map;
        bool nextShown;
        const char* next;  // the scene Next loads
    };
    // The next scene's name must include the boss suffix, hence map7. The last map and the endless
    // one have nothing to lead on to.
    const Case cases[] = {{"map1", true, "map2"},
                          {"map7", true, "map8 Boss"},
                          {"map24 Boss", false, nullptr},
                          {"Map Endless", false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        load(c.map);
        frames(2);
        ink::Object* ui = scene().find("UI");
        ASSERT_NE(ui, nullptr);
        ink::Object* panel = ui->findChild("PanelLevelCompleted");
        // The endless map keeps its end panel as a root of the scene and not under UI, so a root
        // of that name takes precedence.
        for (const auto& root : scene().roots())
            if (root->name() == "PanelEndlessLevelOver") panel = root.get();
        ASSERT_NE(panel, nullptr);
        // No fight is played: switching the panel on is all that is done for a win, and the Done
        // marks checked at the end rest on it.
        panel->setActive(true);
        frames(1);
        ink::Object* next = panel->findPath("Window/BtnNext");
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->activeSelf(), c.nextShown);
        if (!c.nextShown) continue;
        next->get<ink::Button>()->click();
        EXPECT_TRUE(reach(c.next, 3));
    }
    load("Menu");
    frames(2);
    scene().find("Menu")->get<MainMenu>()->ChangeState("Maps");
    frames(3);
    ink::Object* rows = scene().find("Canvas")->findPath("Maps Screen/Pages/Page 1/Rows");
    ASSERT_NE(rows, nullptr);
    const auto done = [&](int map) {
        // Map indices count from zero, four to a row: index 6, map 7, is row 1, button 2. The
        // lambda covers the first page only.
        ink::Object* row = rows->child(static_cast<std::size_t>(map / 4));
        ink::Object* button = row ? row->child(static_cast<std::size_t>(map % 4)) : nullptr;
        ink::Object* mark = button ? button->findChild("Done") : nullptr;
        // EXPECT and not ASSERT, because an ASSERT cannot return from a lambda with a result; a
        // missing mark is reported and counts as not done.
        EXPECT_NE(mark, nullptr) << "map " << map + 1;
        return mark && mark->activeSelf();
    };
    EXPECT_TRUE(done(0));
    EXPECT_TRUE(done(6));
    EXPECT_FALSE(done(1)) << "map 2 was opened, not won";
}

}  // namespace

#include "engine/platform/Input.h"
#include "game/items/UpgradeSystem.h"

namespace {

// "Tap to start" takes any key, as it takes a tap.
TEST_F(Menus, AnyKeyPassesTheIntro) {
    // The menu is loaded afresh for each key, since passing the intro once leaves it behind.
    for (const ink::Key key : {ink::Key::Space, ink::Key::Enter, ink::Key::J}) {
        SCOPED_TRACE(static_cast<int>(key));
        load("Menu");
        frames(2);
        ASSERT_EQ(screen(), "Intro");
        ink::Input::press(key);
        frames(1);
        ink::Input::release(key);
        frames(3);
        EXPECT_EQ(screen(), "Menu");
    }
}

// On a keyboard each control shows its key; the first touch of the screen
// takes the captions away.
TEST_F(Menus, TheHudShowsItsKeysUntilTheScreenIsTouched) {
    load("map1");
    frames(2);
    ink::Object* hud = scene().find("UI")->findChild("HUD");
    const char* controls[] = {"Btn Attack", "Btn Jump", "Btn Air Attack", "Btn Potion", "Btn Pause", "Joystick"};
    for (const char* c : controls) {
        ink::Object* key = hud->findChild(c)->findChild("Key");
        ASSERT_NE(key, nullptr) << c;
        // Shown means visible on the screen here, parents included; after the touch the caption's
        // own switch is tested, so hiding the whole control would not pass.
        EXPECT_TRUE(key->activeInHierarchy()) << c;
        EXPECT_FALSE(key->get<ink::Text>()->text.empty()) << c;
    }
    // Reports a touch without placing one on a control, so no button is pressed by it.
    ink::Input::noteTouch();
    frames(1);
    for (const char* c : controls) EXPECT_FALSE(hud->findChild(c)->findChild("Key")->activeSelf()) << c;
}

// Beside each value, what a point does with the values as they stand.
TEST_F(Menus, TheLevelUpRowsSayWhatAPointDoes) {
    load("map1");
    frames(2);
    UpgradeSystem* panel = UpgradeSystem::instance.get();
    ASSERT_NE(panel, nullptr);
    // Starts the level-up routine by hand, with no experience earned; the wait after it gives the
    // window time to fill its rows.
    panel->startRoutine(panel->ShowLevelUp(3));
    seconds(1.5);
    ink::Object* rows = scene().find("UI")->findPath("PanelLevelUp/Window/Rows");
    ASSERT_NE(rows, nullptr);
    const auto perPoint = [&](const char* row) {
        return rows->findPath(std::string(row) + "/PerPoint")->get<ink::Text>()->text;
    };
    EXPECT_EQ(perPoint("Health"), "+5 health");
    EXPECT_EQ(perPoint("Regeneration"), "+0.25 health a second");
    // The sword's 10 with no damage factor: 10.17 after a point.
    EXPECT_EQ(perPoint("Damage"), "+1.7 % damage");
    // The sign is U+2212, the true minus, not the keyboard hyphen; the two look alike but do not
    // compare equal.
    EXPECT_EQ(perPoint("Armor"), "\u22127.8 % damage taken");
    ink::strings::setLanguage("ru", /*remember=*/false);
    // Read with no frame or reopening in between, so rows already on screen must follow a change
    // of language at once.
    EXPECT_EQ(perPoint("Health"), "+5 здоровья") << "and in the language in use";
    // Put back for whatever runs next; remember is false both times, so the test does not ask for
    // either language to be kept.
    ink::strings::setLanguage("en", /*remember=*/false);
}

}  // namespace

namespace {

// "More Games" shows only games the house has: none ship, so neither the
// caption nor a blank button is shown.
TEST_F(Menus, MoreGamesIsHiddenWhileThereAreNone) {
    load("Menu");
    frames(2);
    ink::Object* main = scene().find("Canvas")->findChild("Main Screen");
    // findChild also returns children that are switched off, so the caption can be checked while
    // hidden.
    EXPECT_FALSE(main->findChild("More Games Caption")->activeSelf());
    // The button names count from 1, so the loop includes kPromotions itself.
    for (int i = 1; i <= MainMenu::kPromotions; ++i)
        EXPECT_FALSE(main->findChild("Btn Promotion " + std::to_string(i))->activeSelf()) << i;
}

}  // namespace
