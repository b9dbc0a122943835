// Mid-fight physics work does not touch the heap once the world has seen it:
// colliders switched on and off, shapes turned with their objects, touches
// begun and ended, and a fresh figure's colliders attached.
#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/AllocationCounter.h"

namespace ink::test {
namespace {

class PhysicsAllocation : public PhysicsFixture {
protected:
    PhysicsAllocation() { log::setQuiet(true); }

    // A standing figure: a body with a box, an arm with a bent edge that
    // swings in the body's frame, and a hand's trigger circle.
    Object& figure(Vec2 at) {
        Object& root = dynamicBox("Figure", at, {0.6f, 1.6f});
        root.get<Body>()->setConstraints(BodyConstraints::FreezeRotation);
        Object& arm = make("Arm", at + Vec2{0.5f, 0.3f}, &root);
        arm.add<EdgeCollider>().setPoints({{0, 0}, {0.4f, -0.1f}, {0.8f, 0}});
        Object& hand = make("Hand", at + Vec2{1.3f, 0.3f}, &root);
        hand.add<CircleCollider>().setRadius(0.2f);
        hand.get<CircleCollider>()->setTrigger(true);
        return root;
    }
    // One frame of a fight: the arm swings, the hand's trigger goes on or
    // off and the crate is knocked into and out of the figures.
    void fightFrame(int i, std::vector<Object*>& figures, Object& crate) {
        for (Object* f : figures) {
            f->child(0)->transform().setLocalEuler({0, 0, static_cast<float>((i * 7) % 90)});
            f->child(1)->setActive(i % 3 != 0);
        }
        if (i % 20 == 0) crate.get<Body>()->setVelocity({i % 40 == 0 ? 6.0f : -6.0f, 2});
        frames(1);
    }
};

TEST_F(PhysicsAllocation, SwitchingAndSwingingCollidersInASteadyFightAllocatesNothing) {
    floor();
    std::vector<Object*> figures;
    for (int i = 0; i < 4; ++i) figures.push_back(&figure({-4.0f + 2.5f * static_cast<float>(i), 0.8f}));
    Object& crate = dynamicBox("Crate", {0, 3});
    int frame = 0;
    for (; frame < 240; ++frame) fightFrame(frame, figures, crate);
    long allocations = 0;
    {
        AllocationCounter counter;
        for (; frame < 480; ++frame) fightFrame(frame, figures, crate);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(figures[0]->child(0)->get<Collider>()->attachedBody(), figures[0]->get<Body>());
}

TEST_F(PhysicsAllocation, AFreshFiguresCollidersAttachWithoutAllocating) {
    floor();
    for (int i = 0; i < 3; ++i) figure({-4.0f + 2.5f * static_cast<float>(i), 0.8f});
    steps(20);
    // Built switched off, as a spawner's copy waits for its turn; only the
    // physics world's own work is counted.
    Object& fresh = figure({4, 0.8f});
    fresh.setActive(false);
    steps(1);
    fresh.setActive(true);
    long allocations = 0;
    {
        AllocationCounter counter;
        world->refresh();
        steps(10);
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0);
    for (std::size_t i = 0; i < fresh.childCount(); ++i)
        EXPECT_EQ(fresh.child(i)->get<Collider>()->attachedBody(), fresh.get<Body>()) << fresh.child(i)->name();
}

}  // namespace
}  // namespace ink::test
