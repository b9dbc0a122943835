// The frame loop's fixed physics steps.
#include <gtest/gtest.h>

#include "engine/scene/Registry.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

class StepCounter : public Component {
public:
    int steps = 0;
    int frames = 0;
    void onPhysicsStep() override { ++steps; }
    void onFrame() override { ++frames; }
};

class FixedSteps : public test::SceneFixture {
protected:
    StepCounter& counter() { return *scene().roots()[0]->get<StepCounter>(); }
    void SetUp() override { scene().createObject("C").add<StepCounter>(); }
};

TEST_F(FixedSteps, StepsFollowGameTimeNotFrames) {
    struct Case {
        float scale, step;
        int frames, expectedSteps;
    } cases[] = {
        {1, 1.0f / 60, 60, 60}, {1, 0.02f, 60, 50}, {0.5f, 0.02f, 60, 25},
        {0, 0.02f, 60, 0},      {1, 0, 60, 0},      {0.01f, 0.0002f, 60, 50},
    };
    for (const Case& c : cases) {
        Engine& e = engine();
        counter().steps = 0;
        e.clock().setTimeScale(c.scale);
        e.clock().setFixedDeltaTime(c.step);
        frames(1);  // first runs
        counter().steps = 0;
        frames(c.frames);
        EXPECT_NEAR(counter().steps, c.expectedSteps, 1) << "scale " << c.scale << " step " << c.step;
    }
}

TEST_F(FixedSteps, LongFrameIsCappedAndLeavesNoBacklog) {
    clock().setFixedDeltaTime(0.02f);
    frames(1);
    counter().steps = 0;
    engine().step(5.0);  // a five-second hitch
    EXPECT_EQ(counter().steps, clock().maxStepsPerFrame);
    counter().steps = 0;
    engine().step(0.02);
    EXPECT_EQ(counter().steps, 1);
}

TEST_F(FixedSteps, DeltaTimeInsideAStepIsTheStepLength) {
    struct Probe : Component {
        float seen = -1;
        void onPhysicsStep() override { seen = ink::clock().deltaTime(); }
    };
    auto& p = scene().createObject("P").add<Probe>();
    clock().setFixedDeltaTime(0.01f);
    frames(2);
    EXPECT_FLOAT_EQ(p.seen, 0.01f);
    EXPECT_FLOAT_EQ(clock().deltaTime(), 1.0f / 60.0f);
}

}  // namespace
}  // namespace ink

namespace ink {
namespace {

// Overlapping slow-downs and the pause, in the orders that used to leave
// time wrong when each feature saved and restored the scale itself.
TEST(TimeRequests, OverlapsNeverLeaveTimeWrong) {
    Clock c;
    c.setTimeScale(1);
    c.setFixedDeltaTime(0.02f);

    // Slow motion ends while the pause is held: time stays stopped.
    const auto slow = c.requestTime(0.27f, 0.0054f);
    c.holdPause();
    EXPECT_EQ(c.timeScale(), 0);
    c.releaseRequest(slow);
    EXPECT_EQ(c.timeScale(), 0);
    EXPECT_GT(c.fixedDeltaTime(), 0);  // the step never becomes 0 by pausing
    c.releasePause();
    EXPECT_EQ(c.timeScale(), 1);

    // A panel opened during slow motion and closed after it: back to normal,
    // not to the slowed scale the panel saw when it opened.
    const auto slow2 = c.requestTime(0.5f, 0.01f);
    const auto panel = c.requestTime(0.5f / 50, 0.01f / 50);
    c.releaseRequest(slow2);
    EXPECT_FLOAT_EQ(c.timeScale(), 0.01f);
    c.releaseRequest(panel);
    EXPECT_EQ(c.timeScale(), 1);
    EXPECT_FLOAT_EQ(c.fixedDeltaTime(), 0.02f);

    // Releasing twice, or an unknown id, changes nothing.
    c.releaseRequest(panel);
    c.releaseRequest(9999);
    c.releasePause();
    EXPECT_EQ(c.timeScale(), 1);

    // A request can change its own pace while it holds.
    const auto ease = c.requestTime(0.2f, 0.004f);
    c.updateRequest(ease, 0.6f, 0.012f);
    EXPECT_FLOAT_EQ(c.timeScale(), 0.6f);
    c.clearRequests();
    EXPECT_EQ(c.timeScale(), 1);
}

// A hold outranks requests made before and after it; only a pause beats it,
// and once it goes the newest plain request is back in force.
TEST(TimeRequests, AHoldOutranksEveryRequestButThePause) {
    Clock c;
    c.setTimeScale(1);
    c.setFixedDeltaTime(0.02f);
    const auto before = c.requestTime(0.5f, 0.01f);
    const auto hold = c.holdTime(0.8f, 0.016f);
    const auto after = c.requestTime(0.27f, 0.0054f);
    EXPECT_FLOAT_EQ(c.timeScale(), 0.8f);
    EXPECT_FLOAT_EQ(c.fixedDeltaTime(), 0.016f);
    c.setTimeScale(2);  // the base changes under it
    EXPECT_FLOAT_EQ(c.timeScale(), 0.8f);
    c.holdPause();
    EXPECT_EQ(c.timeScale(), 0);
    c.releasePause();
    EXPECT_FLOAT_EQ(c.timeScale(), 0.8f);
    c.releaseRequest(hold);
    EXPECT_FLOAT_EQ(c.timeScale(), 0.27f);
    c.releaseRequest(after);
    EXPECT_FLOAT_EQ(c.timeScale(), 0.5f);
    c.releaseRequest(before);
    EXPECT_FLOAT_EQ(c.timeScale(), 2);
}

}  // namespace
}  // namespace ink
