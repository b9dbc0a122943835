// A steady frame that starts routines does not touch the heap: routine
// frames come from the engine's pool.
#include <gtest/gtest.h>

#include "engine/scene/Registry.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

class Spawner : public Component {
public:
    int done = 0;
    Routine shortLived() {
        co_await WaitGame{0.05f};
        ++done;
    }
    void onFrame() override { startRoutine(shortLived()); }
};

TEST(RoutineAllocation, SteadyFrameStartingRoutinesDoesNotAllocate) {
    log::setQuiet(true);
    Engine engine(test::testConfig());
    engine.scene().createObject("S").add<Spawner>();
    engine.clock().setFixedDeltaTime(0);
    engine.runFrames(120);  // warm up the pools and queues
    long allocations = 0;
    {
        test::AllocationCounter counter;
        engine.runFrames(120);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_GT(engine.scene().roots()[0]->get<Spawner>()->done, 200);
}

}  // namespace
}  // namespace ink
