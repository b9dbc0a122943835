// The developer tools: the level readout and its end, key codes and their
// timing, the scene helpers, and that none of the developer's tools acts
// without --dev.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/dev/DevHelpers.h"
#include "game/dev/DevTools.h"
#include "game/dev/DisplayHelpers.h"
#include "game/dev/KeyCombo.h"
#include "game/dev/devText.h"
#include "game/items/UpgradeSystem.h"
#include "game/levels/Map.h"
#include "game/spawning/Battleground.h"
#include "game/spawning/NewSpawnerController.h"
#include "game/spawning/PullOfDeath.h"
#include "tests/support/SceneFixture.h"

namespace {

// Checks a key code every frame and notes the frames it was completed in.
class ComboWatcher : public ink::Component {
public:
    // The braces leave the code empty, so the watcher records nothing until a test assigns a real
    // one.
    KeyCombo combo{{}};
    std::vector<std::uint64_t> completedAt;
    void onFrame() override {
        // Polls once per frame, so a code held complete over several frames would show up as
        // several entries in the list.
        if (combo.Check()) completedAt.push_back(ink::clock().frameCount());
    }
};
INK_COMPONENT(ComboWatcher) {}

// Runs the shipped content with the developer flag on; DevToolsWithoutDev below is the same setup
// without it.
class DevTools : public ink::test::SceneFixture {
protected:
    DevTools() : SceneFixture(INK_CONTENT_DIR, /*dev=*/true) {}
    // Input is reached through static functions, so held keys are let go here rather than left for
    // the next test.
    void TearDown() override { ink::Input::releaseAll(); }

    // The label starts as "authored", text the readout never writes, so a test can tell an
    // untouched label from a refreshed one.
    void loadReadout() {
        loadSceneJson(R"({"objects": [{"name": "Readout", "components": [
            {"type": "RectTransform"}, {"type": "Text", "text": "authored"}, {"type": "devText"}]}]})");
    }
    std::string readout() { return scene().find("Readout")->get<ink::Text>()->text; }
    // The arguments follow the order of the readout's lines, so (3, 5, 2, 7, 4, 40) reads as 3
    // alive, 5 killed, 2 bodies, 7 queued, level 4, experience 40.
    static void setCounters(int live, int killed, int bodies, int queued, int level, int exp) {
        Battleground::Child = live;
        PullOfDeath::DeathForAllTime = killed;
        PullOfDeath::bodys = bodies;
        NewSpawnerController::AllCurrentEnemies = queued;
        UpgradeSystem::setLevel(level);
        UpgradeSystem::exp = exp;
    }
    // One frame with `key` (or the primary mouse button) held.
    void tap(ink::Key key, bool mouse) {
        if (mouse)
            ink::Input::pressMouse(0);
        else
            ink::Input::press(key);
        // Exactly one frame runs between press and release, so a component polling input sees the
        // entry in a single onFrame.
        frames(1);
        if (mouse)
            ink::Input::releaseMouse(0);
        else
            ink::Input::release(key);
    }
};

TEST_F(DevTools, ReadoutShowsTheLevelsCountersOnceASecond) {
    // The level has to be active while the routine runs; the next test shows that the routine ends
    // for good once the level does.
    Map::lvlActive = true;
    loadReadout();
    setCounters(3, 5, 2, 7, 4, 40);
    // The checks sit just before and just after a refresh: 0.9 s is too early, 1.1 s is past the
    // first, and the further second to 2.1 s is past the second.
    seconds(0.9);
    EXPECT_EQ(readout(), "authored") << "the first refresh comes after a second";
    seconds(0.2);
    EXPECT_EQ(readout(),
              " Не пройдено  \nВрaгов 3\nУбито 5\nТвупов на сцене 2\nВ очереди 7\nУровень игрока 4\nОпыт 40");
    // Only the heading depends on this flag; the unfinished heading also begins with a space that
    // the finished one lacks.
    Map::isFinished = true;
    setCounters(1, 9, 4, 0, 5, 0);
    seconds(1.0);
    EXPECT_EQ(readout(), "Пройдено  \nВрaгов 1\nУбито 9\nТвупов на сцене 4\nВ очереди 0\nУровень игрока 5\nОпыт 0");
}

TEST_F(DevTools, ReadoutStopsRefreshingWhenTheLevelEndsAndKeepsItsLastText) {
    Map::lvlActive = true;
    loadReadout();
    setCounters(3, 5, 2, 7, 4, 40);
    seconds(1.1);
    const std::string last = readout();
    ASSERT_NE(last, "authored");
    // The level ends in the middle of a wait; what happens after does not
    // reach the label.
    seconds(0.5);
    // At about 1.6 s the routine is between its refreshes at 1 s and 2 s, so it learns of the end
    // only when its wait is over.
    Map::lvlActive = false;
    // Values that differ from the shown ones, so even one more refresh would change the text, for
    // example from 5 killed to 8.
    setCounters(0, 8, 0, 0, 4, 90);
    seconds(3.0);
    EXPECT_EQ(readout(), last);
    // Making the level active again must not revive the routine; two seconds would give a
    // surviving one time for at least one refresh.
    Map::lvlActive = true;
    seconds(2.0);
    EXPECT_EQ(readout(), last) << "the routine ended with the level; a new level has a new readout";
}

TEST_F(DevTools, KeyCodesCompleteOnlyWithinTheTimeBetweenEntries) {
    struct Entry {
        ink::Key key;
        bool mouse;
        float pauseBefore;  // game seconds since the previous entry
    };
    struct Case {
        const char* what;
        std::vector<std::string> code;
        std::vector<Entry> entered;
        bool completes;
    };
    using K = ink::Key;
    // Pauses of 0.3 s are accepted and 0.5 s refused, before a middle entry as well as before the
    // last. In the second case the late "up" can at best count as a new first entry, and the
    // "down" after it does not match the second "up".
    const std::vector<Case> cases = {
        {"quick enough", {"up", "up", "down"}, {{K::Up, false, 0}, {K::Up, false, 0.3f}, {K::Down, false, 0.3f}}, true},
        {"too slow between the first two: starts over",
         {"up", "up", "down"},
         {{K::Up, false, 0}, {K::Up, false, 0.5f}, {K::Down, false, 0.3f}},
         false},
        {"too slow before the last",
         {"up", "up", "down"},
         {{K::Up, false, 0}, {K::Up, false, 0.3f}, {K::Down, false, 0.5f}},
         false},
        {"left is the vertical axis down, right the mouse",
         {"left", "right"},
         {{K::S, false, 0}, {K::None, true, 0.2f}},
         true},
        {"the left arrow is not left", {"left"}, {{K::Left, false, 0}}, false},
        {"named buttons", {"K", "Jump"}, {{K::K, false, 0}, {K::Space, false, 0.1f}}, true},
        {"a wrong entry does not advance", {"K", "Jump"}, {{K::K, false, 0}, {K::J, false, 0.1f}}, false},
        {"an empty code never completes", {}, {{K::Up, false, 0}}, false},
    };
    // Each case loads its own scene, so its watcher starts with an empty list of completions.
    for (const Case& c : cases) {
        loadSceneJson(R"({"objects": [{"name": "Watcher", "components": [{"type": "ComboWatcher"}]}]})");
        auto* watcher = scene().find("Watcher")->get<ComboWatcher>();
        watcher->combo = KeyCombo(c.code);
        frames(30);  // well past the allowed time since the start
        std::uint64_t lastEntryFrame = 0;
        for (const Entry& e : c.entered) {
            seconds(e.pauseBefore);
            tap(e.key, e.mouse);
            // tap ran a single frame, so the count read now is still that of the frame in which
            // Check saw the entry.
            lastEntryFrame = clock().frameCount();
        }
        // Idle frames after the last entry would expose a code that completes late or a second
        // time.
        frames(10);
        if (c.completes) {
            ASSERT_EQ(watcher->completedAt.size(), 1u) << c.what;
            EXPECT_EQ(watcher->completedAt[0], lastEntryFrame) << c.what << ": in the frame of the last entry";
            EXPECT_EQ(watcher->combo.currentIndex, 0) << c.what << ": ready for the next time";
        } else {
            EXPECT_TRUE(watcher->completedAt.empty()) << c.what;
        }
    }
}

TEST_F(DevTools, HeldVerticalAxisTakesOneEntryEveryFrame) {
    loadSceneJson(R"({"objects": [{"name": "Watcher", "components": [{"type": "ComboWatcher"}]}]})");
    auto* watcher = scene().find("Watcher")->get<ComboWatcher>();
    watcher->combo = KeyCombo({"up", "up"});
    frames(30);
    // The key goes down once and stays down for two frames, yet fills both "up" entries, one per
    // frame. Reading presses instead of the axis would give one entry and no completion.
    ink::Input::press(ink::Key::Up);
    frames(2);
    ink::Input::release(ink::Key::Up);
    EXPECT_EQ(watcher->completedAt.size(), 1u) << "the axis is read, not a press";
}

TEST_F(DevTools, TestDriftsRightByTheGameTimeThatPassed) {
    loadSceneJson(R"({"objects": [{"name": "Drifter", "position": [2, 1, 0], "components": [{"type": "Test"}]}]})");
    ink::Object* o = scene().find("Drifter");
    // Time and position are both taken after loading, so only the movement of the following frames
    // is compared: one unit for each second of game time.
    const double start = clock().time();
    const float x0 = o->transform().position().x;
    frames(60);
    EXPECT_NEAR(o->transform().position().x - x0, clock().time() - start, 1e-4);
    // At half pace, 60 frames are one real second but 0.5 s of game time, so the object moves 0.5.
    // The request holds until it is released below.
    const auto slow = clock().requestTime(0.5f, 0.01f);
    const float x1 = o->transform().position().x;
    frames(60);
    EXPECT_NEAR(o->transform().position().x - x1, 0.5, 1e-3) << "one second of real time at half speed";
    clock().releaseRequest(slow);
    EXPECT_FLOAT_EQ(o->transform().position().y, 1);
}

TEST_F(DevTools, HuyakForgetsTheStoredLevelAndNWritesZero) {
    loadSceneJson(R"({"objects": [{"name": "Tools", "components": [{"type": "WsyakayaHuynya"}]}]})");
    UpgradeSystem::setLevel(6);
    // invoke finds the method by its name; a true result shows the name was found, so the checks
    // below do not pass or fail on a call that never happened.
    ASSERT_TRUE(scene().find("Tools")->get<WsyakayaHuynya>()->invoke("Huyak"));
    // The stored key is removed rather than overwritten, and with nothing stored the level reads
    // as 1.
    EXPECT_FALSE(ink::settings().has("level"));
    EXPECT_EQ(UpgradeSystem::level(), 1);
    // Drops what loading and Huyak may have logged, so the count covers the key press alone.
    log.clear();
    tap(ink::Key::N, false);
    frames(3);
    EXPECT_EQ(log.count("0"), 1u);
}

TEST_F(DevTools, FramePlayerLoopsFromTheFirstFrameAndStartsOverOnActivation) {
    loadSceneJson(R"({"objects": [{"name": "Flicker", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "KadroPerelistivatelEba", "frames": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1]]}]}]})");
    ink::Object* o = scene().find("Flicker");
    auto shown = [&] {
        const ink::Color c = o->get<ink::Image>()->color;
        return c.r == 1 ? 'R' : c.g == 1 ? 'G' : c.b == 1 ? 'B' : '?';
    };
    // A frame every 1/30 s: every second frame at 60 frames a second.
    std::string seen(1, shown());
    // The first sample was taken before any frame ran, so 13 more make 14: each colour twice, in
    // order, twice over, and then red again.
    for (int i = 0; i < 13; ++i) {
        frames(1);
        seen += shown();
    }
    EXPECT_EQ(seen, "RRGGBBRRGGBBRR");
    o->setActive(false);
    o->setActive(true);
    EXPECT_EQ(shown(), 'R');
    frames(2);
    EXPECT_EQ(shown(), 'G');
}

TEST_F(DevTools, AnObjectAuthoredActiveWithTheFitterStartsHiddenAndLosesIt) {
    loadSceneJson(R"({"objects": [{"name": "Later", "components": [{"type": "FitterEnableGameobjekt"}],
        "children": [{"name": "Inside"}]}]})");
    frames(1);
    ink::Object* o = scene().find("Later");
    // A null result is the wanted one here: it shows the object is hidden, as find skips inactive
    // objects.
    ASSERT_EQ(o, nullptr) << "find sees active objects only";
    std::vector<FitterEnableGameobjekt*> left;
    // Inactive objects must be included, or the list would be empty merely because the object is
    // hidden, whether or not the component had gone.
    scene().findAll(left, /*includeInactive=*/true);
    EXPECT_TRUE(left.empty()) << "the component removed itself";
}

TEST_F(DevTools, EveryMapGetsTheReadoutOnItsInterface) {
    // Called before the map is loaded; the readout then appears on the map without the scene
    // naming it.
    addDevTools(engine(), /*levelReadout=*/true);
    loadMapWithoutSpawners("map1");
    ink::Object* readoutObject = scene().find("Dev Text");
    ASSERT_NE(readoutObject, nullptr);
    ASSERT_NE(readoutObject->parent(), nullptr);
    EXPECT_EQ(readoutObject->parent()->name(), "UI");
    seconds(1.1);
    // rfind with position 0 can match only at the start, so this is a prefix test; the enemy count
    // that follows is left out of it.
    EXPECT_EQ(readoutObject->get<ink::Text>()->text.rfind(" Не пройдено  \nВрaгов ", 0), 0u)
        << readoutObject->get<ink::Text>()->text;
}

class DevToolsWithoutDev : public ink::test::SceneFixture {
protected:
    void TearDown() override { ink::Input::releaseAll(); }
};

TEST_F(DevToolsWithoutDev, NoneOfTheDevelopersToolsActs) {
    // Asks for the readout with the same arguments as the test above, yet no object appears, so
    // the developer flag decides and not the argument.
    addDevTools(engine(), /*levelReadout=*/true);
    loadMapWithoutSpawners("map1");
    EXPECT_EQ(scene().find("Dev Text"), nullptr);
    // The components are authored straight into the scene, so their idleness must come from
    // themselves and not from never having been added.
    loadSceneJson(R"({"objects": [
        {"name": "Readout", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "authored"}, {"type": "devText"}]},
        {"name": "Drifter", "position": [2, 0, 0], "components": [{"type": "Test"}, {"type": "WsyakayaHuynya"}]},
        {"name": "Watcher", "components": [{"type": "ComboWatcher"}]}]})");
    // Gives the readout the active level it needs, leaving the missing flag as the only thing that
    // can stop it.
    Map::lvlActive = true;
    auto* watcher = scene().find("Watcher")->get<ComboWatcher>();
    // A single-entry code, which the held N below would complete at once if codes were read.
    watcher->combo = KeyCombo({"N"});
    UpgradeSystem::setLevel(3);
    scene().find("Drifter")->get<WsyakayaHuynya>()->Huyak();
    log.clear();
    ink::Input::press(ink::Key::N);
    // Long enough for every tool to show itself: the readout would refresh, the drifter would move
    // from x 2 to about 4, and N would write its line.
    seconds(2.0);
    EXPECT_EQ(scene().find("Readout")->get<ink::Text>()->text, "authored");
    EXPECT_FLOAT_EQ(scene().find("Drifter")->transform().position().x, 2);
    EXPECT_EQ(UpgradeSystem::level(), 3);
    EXPECT_EQ(log.count("0"), 0u);
    EXPECT_TRUE(watcher->completedAt.empty());
}

}  // namespace
