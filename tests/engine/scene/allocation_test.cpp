// Copies taken while the scene runs, and the removals and destructions at
// the end of each frame, allocate nothing once the scene's own lists have
// their room. Its own program: it replaces the global operator new.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

class Part : public Component {
public:
    void onFrame() override {}
};
INK_COMPONENT_AS(Part, SceneAllocTestPart, "SceneAllocTestPart") {}

TEST(SceneAllocation, TakingWarmCopiesAndDestroyingThemAllocatesNothingAfterTheFirstRound) {
    log::setQuiet(true);
    Engine engine(test::testConfig());
    Scene& scene = engine.scene();
    // Longer than a string holds without the heap: a copy's name is made
    // when it is warmed, not when it is taken.
    Object& source = scene.createObject("A source with a name longer than sixteen");
    source.add<Part>();
    source.add<Part>();
    scene.createObject("Child", &source).add<Part>();
    source.setActive(false);
    Object& parent = scene.createObject("Parent");
    parent.reserveChildren(4);
    scene.keepWarm(source, 6);

    // A copy comes, loses one of its parts at the end of the frame, and is
    // destroyed at the end of the next.
    const auto round = [&] {
        Object& copy = scene.instantiate(source, Vec3{1, 2, 0}, Vec3{}, &parent);
        copy.setActive(true);
        copy.removeComponent(*copy.get<Part>());
        engine.step(0.02);
        destroy(copy);
        engine.step(0.02);
    };
    round();
    long allocations = 0;
    {
        test::AllocationCounter counter;
        for (int i = 0; i < 4; ++i) round();
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(scene.warmCopies(source), 1);
    EXPECT_EQ(parent.childCount(), 0u);
}

}  // namespace
}  // namespace ink
