// The level controller on small fixture scenes: how a level ends (cleared,
// timed out), when, and what it leaves on the timer and in the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/store/StoreModule.h"
#include "game/core/EventSystem.h"
#include "game/levels/MainMenu.h"
#include "game/levels/Map.h"
#include "game/save/SaveController.h"
#include "game/spawning/Battleground.h"
#include "game/spawning/NewSpawnerController.h"
#include "game/spawning/PullOfDeath.h"
#include "tests/game/levels/LevelScene.h"
#include "tests/support/SceneFixture.h"

namespace {

using levels_test::levelScene;
using levels_test::textAt;
using levels_test::uiChild;

// Hears both forms of GameOver, in the order they come.
// Handled: the bus holds its listeners by weak reference.
struct GameOverRecorder : ink::Handled {
    // One list takes both forms, so it keeps their order relative to each other; the marker stands
    // in for the form that carries no text.
    std::vector<std::string> heard;
    void plain() { heard.push_back("<no payload>"); }
    void message(const std::string& m) { heard.push_back(m); }
};

class MapTest : public ink::test::SceneFixture {
protected:
    // These scenes hold spawners with nothing to release, which a real
    // map's load refuses: what is pinned here is how the game copes.
    MapTest() { engine().library().setLoadChecks(false); }
    bool panelOpen(const char* name) { return uiChild(scene(), name).activeSelf(); }
    // Frames until the level stops (or `limit` seconds of frames).
    double runUntilLevelStops(double limit) {
        // Counts frames at 60 to the second. If the level is still running at the limit, the limit
        // itself comes back (5 gives 300 frames, so 5.0), and callers notice that through the
        // value they expect.
        int n = 0;
        while (Map::lvlActive && n < static_cast<int>(limit * 60)) {
            frames(1);
            ++n;
        }
        return n / 60.0;
    }
};

TEST_F(MapTest, NoEnemiesCompletesOneSecondAfterTheClearCheck) {
    loadSceneJson(levelScene(R"("minute": 1, "second": 30, "location": 1, "number": 1, "BonusExp": 50)"));
    EXPECT_TRUE(Map::lvlActive);
    EXPECT_FALSE(panelOpen("PanelLevelCompleted"));
    EXPECT_FALSE(panelOpen("PanelGameOver"));

    // Ending has two stages: the level stops about half a second in, while the outcome stays
    // Running and both panels stay closed until a further second has passed.
    const double stoppedAt = runUntilLevelStops(5);
    EXPECT_NEAR(stoppedAt, 0.5, 0.05);
    EXPECT_FALSE(panelOpen("PanelLevelCompleted"));
    EXPECT_EQ(Map::outcome, LevelOutcome::Running);

    // The two waits bracket that second: still closed 0.9 s after the stop, open by 1.1 s.
    seconds(0.9);
    EXPECT_FALSE(panelOpen("PanelLevelCompleted"));
    seconds(0.2);
    EXPECT_TRUE(panelOpen("PanelLevelCompleted"));
    EXPECT_EQ(Map::outcome, LevelOutcome::Completed);
    EXPECT_FALSE(panelOpen("PanelGameOver"));

    // Stored in their flag form, map 1 done and map 2 open.
    auto& store = ink::settings();
    // rfind with position 0 can match only at the start, so this is a prefix test; flags beyond
    // the third are left open.
    EXPECT_EQ(store.getString("completed").rfind("True;False;False;", 0), 0u) << store.getString("completed");
    EXPECT_EQ(store.getString("maps").rfind("True;True;False;", 0), 0u) << store.getString("maps");
    // The clock stopped with the level.
    const std::string shown = textAt(scene(), "TimerObject");
    seconds(1);
    EXPECT_EQ(textAt(scene(), "TimerObject"), shown);
}

TEST_F(MapTest, ShortLimitWithALiveEnemyEndsInTimeOverAtZero) {
    // The living enemy keeps the clear check from ending the level, which leaves the clock as the
    // cause of the stop.
    loadSceneJson(levelScene(R"("minute": 0, "second": 3, "location": 1, "number": 2)", /*standInEnemy=*/true));
    GameOverRecorder rec;
    // The same object listens twice under one key, once for each form of the event, so both
    // listeners have to be removed again at the end.
    EventSystem::StartListening(EventKey::GameOver, &rec, &GameOverRecorder::plain);
    EventSystem::StartListening(EventKey::GameOver, &rec, &GameOverRecorder::message);

    const double stoppedAt = runUntilLevelStops(10);
    // Three seconds for 0:03: the last one runs out into minute -1, and the
    // step after it clamps the clock to zero.
    EXPECT_NEAR(stoppedAt, 3.0, 0.1);
    EXPECT_EQ(textAt(scene(), "TimerObject"), "00:00");
    EXPECT_EQ(Map::outcome, LevelOutcome::Running);

    // Defeat shows about one second after the stop, with no event sent yet; the events and the
    // panel follow within the next second.
    seconds(1.02);
    EXPECT_EQ(textAt(scene(), "TimerObject"), "Defeat");
    EXPECT_TRUE(rec.heard.empty());
    seconds(1.0);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"<no payload>", "TIME OVER"}));
    EXPECT_TRUE(panelOpen("PanelGameOver"));
    EXPECT_EQ(textAt(scene(), "PanelGameOver/Window/Message"), "TIME OVER");
    EXPECT_FALSE(panelOpen("PanelLevelCompleted"));
    EXPECT_EQ(Map::outcome, LevelOutcome::TimeOver);
    // Nothing was completed or opened.
    EXPECT_FALSE(SaveController::completedMaps.at(1));
    // Indices count from zero: location 1, number 2 is index 1, so index 2 is the map that a win
    // would have opened.
    EXPECT_FALSE(SaveController::accessToMaps.at(2));

    EventSystem::StopListening(EventKey::GameOver, &rec, &GameOverRecorder::plain);
    EventSystem::StopListening(EventKey::GameOver, &rec, &GameOverRecorder::message);
}

TEST_F(MapTest, LastEnemyHandedToTheHolderClearsTheMap) {
    loadSceneJson(levelScene(R"("minute": 1, "second": 0, "location": 1, "number": 1)", /*standInEnemy=*/true));
    // Two seconds is four times the half second at which an empty map stops, so the enemy must be
    // what keeps this one running.
    seconds(2);
    EXPECT_TRUE(Map::lvlActive);
    EXPECT_EQ(Battleground::Child, 1);

    // A queued enemy keeps the map running too.
    NewSpawnerController::AllCurrentEnemies = 1;
    // Handing the body over takes the count of children from 1 to 0, but the queued enemy set
    // above still holds the level open.
    scene().find("PullOfDeath")->get<PullOfDeath>()->GetBody(scene().find("Stand-in Enemy"));
    EXPECT_EQ(Battleground::Child, 0);
    seconds(1);
    EXPECT_TRUE(Map::lvlActive);

    NewSpawnerController::AllCurrentEnemies = 0;
    // Where the last check fell is not known here, so the wait has just an upper bound: one
    // half-second interval and a little slack.
    EXPECT_LE(runUntilLevelStops(1), 0.55);
    seconds(1.1);
    ASSERT_TRUE(panelOpen("PanelLevelCompleted"));
    EXPECT_EQ(textAt(scene(), "PanelLevelCompleted/Window/Enemies"), "Destroyed Enemies: 1");
}

TEST_F(MapTest, PauseStopsTheClockAndTheClearCheck) {
    loadSceneJson(levelScene(R"("minute": 1, "second": 30, "location": 1, "number": 1)"));
    clock().holdPause();
    frames(1);
    const std::string shown = textAt(scene(), "TimerObject");
    // 180 steps are three seconds of real frames, enough for six clear checks if the pause did not
    // hold them back.
    for (int i = 0; i < 180; ++i) engine().step();
    EXPECT_TRUE(Map::lvlActive);
    EXPECT_EQ(textAt(scene(), "TimerObject"), shown);
    clock().releasePause();
    // The full half second is still to run after the release, so the wait made no progress during
    // the pause.
    EXPECT_NEAR(runUntilLevelStops(2), 0.5, 0.05);
}

TEST_F(MapTest, SlowedTimeKeepsTheClockOnRealTime) {
    loadSceneJson(levelScene(R"("minute": 1, "second": 30, "location": 1, "number": 1)", true));
    // Quarter speed, with the physics step cut by the same factor: 0.02 becomes 0.005.
    const auto slow = clock().requestTime(0.25f, 0.005f);
    // Game time advances by only about a quarter of a second here, so a clock running on it would
    // still show 01:30.
    for (int i = 0; i < 61; ++i) engine().step();  // one real second
    EXPECT_EQ(textAt(scene(), "TimerObject"), "01:29");
    clock().releaseRequest(slow);
}

TEST_F(MapTest, EndlessClockCountsUpAndNeverEndsTheLevel) {
    loadSceneJson(levelScene(R"("isInfinity": true, "location": 5, "number": 3)"));
    // The scene asks for location 5, yet an endless map reports location 1.
    EXPECT_EQ(Map::Location, 1);
    EXPECT_TRUE(Map::IsInfinity());
    seconds(2.5);
    // After 2.5 s the display reads three: it counts the second under way, not the seconds
    // completed.
    EXPECT_EQ(textAt(scene(), "TimerObject"), "00:03");
    seconds(5);
    EXPECT_TRUE(Map::lvlActive);
    EXPECT_FALSE(panelOpen("PanelLevelCompleted"));
}

TEST_F(MapTest, MapOutsideTheSavedListsRunsWithoutBonusOrMark) {
    struct Case {
        const char* fields;
        int index;
    };
    // The indices fit eight maps to a location: location 4, number 1 gives 3 * 8 + 0 = 24, and
    // location 1, number 0 gives -1, before the first entry.
    for (const Case& c : {Case{R"("location": 4, "number": 1, "BonusExp": 70)", 24},
                          Case{R"("location": 1, "number": 0, "BonusExp": 70)", -1}}) {
        // Cleared before the load, so the errors counted below belong to this case and not to the
        // one before.
        log.clear();
        loadSceneJson(levelScene(std::string(R"("minute": 1, "second": 0, )") + c.fields));
        EXPECT_EQ(Map::instance->GetMapIndex(), c.index);
        EXPECT_GE(log.errors(), 1u);
        EXPECT_FALSE(Map::isFinished);
        EXPECT_EQ(Map::bonus_exp, 0);
        seconds(2);
        ASSERT_TRUE(panelOpen("PanelLevelCompleted")) << c.fields;
        EXPECT_EQ(textAt(scene(), "PanelLevelCompleted/Window/Experience"), "Experience: +0");
        for (bool done : SaveController::completedMaps) EXPECT_FALSE(done);
    }
}

TEST_F(MapTest, RegainedFocusRestartsThePlayTime) {
    loadSceneJson(levelScene(R"("minute": 1, "second": 0, "location": 1, "number": 1)"));
    frames(1);
    // Zero is a value the current time will not equal, so a write on losing focus and one on
    // regaining it can be told apart.
    MainMenu::timeStartGame = 0;
    engine().notifyFocus(false);
    EXPECT_EQ(MainMenu::timeStartGame, 0);
    engine().notifyFocus(true);
    EXPECT_EQ(MainMenu::timeStartGame, MainMenu::GetCurrentTime());
}

TEST_F(MapTest, KeyEDoesNothingWithoutDeveloperMode) {
    // With an enemy standing, the clear check cannot open the panel and be mistaken for the key.
    loadSceneJson(levelScene(R"("minute": 1, "second": 0, "location": 1, "number": 1)", true));
    frames(1);
    ink::Input::press(ink::Key::E);
    frames(2);
    EXPECT_FALSE(panelOpen("PanelLevelCompleted"));
}

// Developer mode is a constructor argument of the scene fixture, so it needs a fixture class of
// its own; load checks are off as in MapTest.
class MapDeveloper : public ink::test::SceneFixture {
protected:
    MapDeveloper() : SceneFixture(INK_CONTENT_DIR, /*dev=*/true) { engine().library().setLoadChecks(false); }
};

TEST_F(MapDeveloper, KeyECompletesAnyLevelWithDeveloperMode) {
    loadSceneJson(levelScene(R"("minute": 1, "second": 0, "location": 1, "number": 1)", true));
    frames(1);
    ink::Input::press(ink::Key::E);
    // Two frames are far less than the second and a half an empty map takes to show its panel, and
    // the enemy is still there, so the key skips both the check and the wait.
    frames(2);
    EXPECT_TRUE(uiChild(scene(), "PanelLevelCompleted").activeSelf());
    EXPECT_EQ(Map::outcome, LevelOutcome::Completed);
}

}  // namespace
