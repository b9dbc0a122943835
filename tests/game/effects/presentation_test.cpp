// The scene presentation helpers: the intro launcher with its pace, the
// real-time animation speed, and the frame switcher.
#include <gtest/gtest.h>

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/scene/Object.h"
#include "engine/ui/Image.h"
#include "game/effects/AnimationSpeedKeeper.h"
#include "game/effects/AnimationsLauncher.h"
#include "game/effects/FrameSwitcher.h"
#include "tests/support/SceneFixture.h"

namespace {

// Adds nothing to the fixture: the tests load their own small scenes and step time by hand. Where
// no frames() or seconds() stands between a call and its check, the effect has to come within the
// call itself.
class Presentation : public ink::test::SceneFixture {};

TEST_F(Presentation, TheLaunchedIntroHoldsItsPaceEveryFrameAndTheRestPaceAfterIt) {
    loadSceneJson(R"({"objects": [
      {"name": "Pace", "components": [{"type": "TimeScaleHelper", "time": 1}]},
      {"name": "Intro", "components": [{"type": "AnimationsLauncher", "timeScaleHelper": "Pace"}]}]})");
    frames(1);
    // The rest pace: the helper is in the scene with a time of 1, yet before the launch it must
    // not touch the clock.
    EXPECT_FLOAT_EQ(clock().timeScale(), 0.8f);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime(), 0.02f);
    scene().find("Intro")->get<AnimationsLauncher>()->Launch();
    frames(1);
    EXPECT_FLOAT_EQ(clock().timeScale(), 0.8f) << "enabled a frame after the launch";
    // Checked after every frame, so a pace that is set once and then lost fails here, not just one
    // that never starts.
    for (int i = 0; i < 5; ++i) {
        frames(1);
        EXPECT_FLOAT_EQ(clock().timeScale(), 1.0f);
    }
    scene().find("Pace")->setActive(false);
    // No frame is run after the switch-off, so the helper has to give the pace back while it is
    // being deactivated.
    EXPECT_FLOAT_EQ(clock().timeScale(), 0.8f);
    EXPECT_FLOAT_EQ(clock().fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(clock().baseTimeScale(), 1.0f) << "the next scene's normal pace is untouched";
}

TEST_F(Presentation, DisableIntroLaunchesAndHidesTheLauncherAfterAMoment) {
    loadSceneJson(R"({"objects": [
      {"name": "Pace", "components": [{"type": "TimeScaleHelper", "time": 1}]},
      {"name": "Intro", "components": [{"type": "AnimationsLauncher", "timeScaleHelper": "Pace"}]}]})");
    frames(1);
    scene().find("Intro")->get<AnimationsLauncher>()->DisableIntro();
    seconds(0.2);
    // Still found at 0.2 s and gone by 0.4 s, so the launcher's delay has to end between the two.
    EXPECT_TRUE(scene().find("Intro"));
    seconds(0.2);
    EXPECT_FALSE(scene().find("Intro"));
    // The pace outlives the launcher, since its helper sits on an object of its own.
    EXPECT_FLOAT_EQ(clock().timeScale(), 1.0f);
}

TEST_F(Presentation, SpeedKeeperPlaysAtRealTimeAndKeepsItsSpeedWhilePaused) {
    loadSceneJson(
        R"({"objects": [{"name": "Figure", "components": [{"type": "Animator"}, {"type": "AnimationSpeedKeeper"}]}]})");
    auto* animator = scene().find("Figure")->get<ink::Animator>();
    // At half time the animator needs a speed of 1 / 0.5 = 2 to look unslowed. The handle is kept
    // because releaseRequest needs it below.
    const auto half = clock().requestTime(0.5f, 0.01f);
    frames(2);
    EXPECT_FLOAT_EQ(animator->speed, 2.0f);
    clock().holdPause();
    frames(2);
    // The pause must not feed into that division: the speed stays at 2 from before it.
    EXPECT_FLOAT_EQ(animator->speed, 2.0f);
    clock().releasePause();
    clock().releaseRequest(half);
    frames(1);
    EXPECT_FLOAT_EQ(animator->speed, 1.0f);
}

TEST_F(Presentation, FrameSwitcherWrapsAtBothEnds) {
    loadSceneJson(R"({"objects": [{"name": "Badge", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "FrameSwitcher", "frames": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1]]}]}]})");
    auto* switcher = scene().find("Badge")->get<FrameSwitcher>();
    std::vector<int> shown;
    for (int i = 0; i < 4; ++i) {
        switcher->NextFrame();
        shown.push_back(switcher->currentFrame);
    }
    // From frame 0, four steps over three frames give 1, 2, then 0 past the end, then 1, whose
    // colour is the green checked next.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_FLOAT_EQ(scene().find("Badge")->get<ink::Image>()->color.g, 1.0f);
    // Put back to the first frame so that one step backwards has to wrap to 2, the blue one.
    switcher->currentFrame = 0;
    switcher->PreviousFrame();
    EXPECT_EQ(switcher->currentFrame, 2);
    EXPECT_FLOAT_EQ(scene().find("Badge")->get<ink::Image>()->color.b, 1.0f);
}

}  // namespace
