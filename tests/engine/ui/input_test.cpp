/*
 * Drives the keyboard state by hand and checks it against the frames: the held state and the axis
 * follow a press or release at once, while the one-frame signals keyDown and keyUp are read after
 * the next frame has run.
 */
#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

class Keys : public test::SceneFixture {};

TEST_F(Keys, APressCountsAsDownForOneFrameAndAsHeldUntilReleased) {
    frames(2);
    Input::press(Key::J);
    EXPECT_FALSE(Input::keyDown(Key::J));  // belongs to the next frame
    EXPECT_TRUE(Input::key(Key::J));
    frames(1);
    EXPECT_TRUE(Input::keyDown(Key::J));
    frames(1);
    EXPECT_FALSE(Input::keyDown(Key::J));
    EXPECT_TRUE(Input::key(Key::J));
    Input::press(Key::J);  // auto-repeat of a held key is no new press
    frames(1);
    EXPECT_FALSE(Input::keyDown(Key::J));

    Input::release(Key::J);
    frames(1);
    EXPECT_TRUE(Input::keyUp(Key::J));
    EXPECT_FALSE(Input::key(Key::J));
    frames(1);
    EXPECT_FALSE(Input::keyUp(Key::J));
}

TEST_F(Keys, AxesAndNames) {
    Input::press(Key::A);
    Input::press(Key::Right);
    // Left and right cancel out, -1 + 1 = 0, so letting go of A alone leaves 1.
    EXPECT_EQ(Input::axisRaw("Horizontal"), 0);
    Input::release(Key::A);
    EXPECT_EQ(Input::axisRaw("Horizontal"), 1);
    Input::releaseAll();
    EXPECT_EQ(Input::axisRaw("Horizontal"), 0);
    EXPECT_EQ(keyFromName("q"), Key::Q);
    EXPECT_EQ(keyFromName("2"), Key::Num2);
    EXPECT_EQ(keyFromName("Space"), Key::Space);
    // An unknown name gives Key::None, which itself never counts as pressed here.
    EXPECT_EQ(keyFromName("F13"), Key::None);
    EXPECT_FALSE(Input::keyDown(Key::None));
}

}  // namespace
}  // namespace ink
