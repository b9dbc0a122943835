// A world whose Box2D pools were grown before play steps exactly as a fresh
// one: the stand-in bodies leave no trace in the order of contacts.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/WorldImpl.h"

namespace ink {
namespace {

struct Placed {
    float x, y, angle;
    bool operator==(const Placed&) const = default;
};

// A pile of tumbling boxes on a floor, some of them taken away while it
// builds, as figures come and go; every body's place after `steps` steps.
std::vector<Placed> pileAfter(b2World& world, int steps) {
    b2BodyDef groundDef;
    b2Body* ground = world.CreateBody(&groundDef);
    b2EdgeShape edge;
    edge.SetTwoSided({-50, 0}, {50, 0});
    ground->CreateFixture(&edge, 0);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    std::vector<b2Body*> bodies;
    for (int i = 0; i < 120; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(static_cast<float>(i % 7) * 0.9f + static_cast<float>(i / 7) * 0.05f,
                         1 + static_cast<float>(i / 7) * 1.1f);
        def.angle = static_cast<float>(i) * 0.1f;
        bodies.push_back(world.CreateBody(&def));
        bodies.back()->CreateFixture(&box, 1);
        if (i > 40 && i % 3 == 0) {
            world.DestroyBody(bodies[i - 20]);
            bodies[i - 20] = nullptr;
        }
    }
    for (int s = 0; s < steps; ++s) world.Step(1.0f / 60, 8, 3);
    std::vector<Placed> out;
    for (b2Body* b : bodies)
        if (b) out.push_back({b->GetPosition().x, b->GetPosition().y, b->GetAngle()});
    return out;
}

TEST(PhysicsWarmup, AWarmedWorldStepsExactlyAsAFreshOne) {
    b2World fresh({0, -10});
    b2World warmed({0, -10});
    warmAllocators(warmed);
    EXPECT_EQ(warmed.GetBodyCount(), 0);
    EXPECT_EQ(warmed.GetContactCount(), 0);
    EXPECT_EQ(warmed.GetProxyCount(), 0);
    const std::vector<Placed> a = pileAfter(fresh, 300);
    const std::vector<Placed> b = pileAfter(warmed, 300);
    ASSERT_EQ(a.size(), b.size());
    int moved = 0;
    for (std::size_t i = 0; i < a.size(); ++i) moved += a[i] == b[i] ? 0 : 1;
    EXPECT_EQ(moved, 0) << "bodies placed differently out of " << a.size();
}

}  // namespace
}  // namespace ink
