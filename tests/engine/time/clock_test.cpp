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
