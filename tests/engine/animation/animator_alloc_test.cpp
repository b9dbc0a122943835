// Animators in the middle of play allocate nothing: a copy kept warm while
// the scene loads and switched on later, its states, blends and events, and
// an override whose slot an effect swaps each time it starts.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/scene/Registry.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

// Takes the clips' events; a counter, so hearing one allocates nothing.
class EventEar : public Component {
public:
    int hits = 0;
    void Hit() { ++hits; }
};
INK_COMPONENT(EventEar) { c.op("Hit", &EventEar::Hit); }

// The test content's Run state names it; entering and leaving it counts.
class CountingBehaviour : public StateBehaviour {
public:
    void onEnter(Animator&, const AnimatorState&) override { ++enters; }
    static inline int enters = 0;
};
INK_STATE_BEHAVIOUR(CountingBehaviour);

class AnimatorAllocation : public test::SceneFixture {
protected:
    AnimatorAllocation() : SceneFixture(INK_TEST_ANIMATION_CONTENT) {}

    void load(const char* controller) {
        loadSceneJson(std::string(R"({"objects": [
            {"name": "Fig", "components": [{"type": "EventEar"}, {"type": "Animator", "controller": ")") +
                      controller + R"("}],
             "children": [{"name": "Bones", "children": [{"name": "Arm"}]}]}]})");
        fig = scene().find("Fig");
    }
    Object* fig = nullptr;
};

TEST_F(AnimatorAllocation, AWarmCopySwitchedOnMidFightAllocatesNothing) {
    load("Test/Basic");
    scene().keepWarm(*fig, 2);
    // A first copy lives and dies, so the scene's own lists have grown to it.
    Object& first = scene().instantiate(*fig, Vec3{1, 0, 0}, Vec3{});
    // The finds by class below learn their classes here.
    ASSERT_NE(first.get<Animator>(), nullptr);
    ASSERT_NE(first.get<EventEar>(), nullptr);
    frames(2);
    scene().destroy(first);
    frames(2);

    long allocations = 0;
    Object* copy = nullptr;
    {
        test::AllocationCounter counter;
        copy = &scene().instantiate(*fig, Vec3{2, 0, 0}, Vec3{});
        auto* a = copy->get<Animator>();
        a->setBool("Run", true);  // a blend into Run
        seconds(0.5);
        a->setTrigger("Land");  // Land's clip fires its event at its end
        seconds(0.5);
        a->play("Fast");
        seconds(0.2);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(copy->get<EventEar>()->hits, 1) << "the copy played its events";
    EXPECT_GE(CountingBehaviour::enters, 2) << "and entered Run, as the first copy did";
    EXPECT_NEAR(copy->findPath("Bones/Arm")->transform().localEuler().z, 100, 1e-3) << "and posed its own arm";
}

TEST_F(AnimatorAllocation, SwappingAnOverridesSlotAllocatesNothingOnceEachClipWasPlayed) {
    load("Test/Override");
    auto* a = fig->get<Animator>();
    auto* over = dynamic_cast<AnimatorOverrideController*>(a->runtimeController());
    ASSERT_NE(over, nullptr);
    auto* land = engine().library().load<AnimationClip>("Test/Land");
    auto* spell = engine().library().load<AnimationClip>("Test/Spell");
    Object* arm = fig->findPath("Bones/Arm");
    Object* bones = fig->findPath("Bones");
    // Each clip once, as an effect's first start does.
    for (const AnimationClip* clip : {land, spell}) {
        over->set("Void", clip);
        a->play("Spell");
        frames(2);
    }
    over->clear("Void");
    frames(1);

    long allocations = 0;
    float armWithSpell = 0, bonesWithLand = 0;
    {
        test::AllocationCounter counter;
        for (int round = 0; round < 3; ++round) {
            over->set("Void", spell);
            a->play("Spell");
            frames(2);
            armWithSpell = arm->transform().localEuler().z;
            over->set("Void", land);
            a->play("Spell", 0.5f);
            frames(1);
            bonesWithLand = bones->transform().localScale().x;
            over->clear("Void");
            frames(1);
        }
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_NEAR(armWithSpell, -45, 1e-3) << "the slot's clip posed the arm";
    // Halfway into Land and one frame on: the bones' scale is near 1.57.
    EXPECT_NEAR(bonesWithLand, 1.57f, 0.02f) << "and the clip swapped in after it scaled the bones";
}

}  // namespace
}  // namespace ink
