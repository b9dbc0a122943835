// The counting replacement of operator new frees with free(); g++ cannot see
// that the pair matches.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
// A steady frame that starts routines does not touch the heap: routine
// frames come from the engine's pool.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/scene/Registry.h"
#include "tests/support/SceneFixture.h"

namespace {
std::atomic<long> g_allocations{0};
bool g_counting = false;
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
    g_allocations = 0;
    g_counting = true;
    engine.runFrames(120);
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_GT(engine.scene().roots()[0]->get<Spawner>()->done, 200);
}

}  // namespace
}  // namespace ink
