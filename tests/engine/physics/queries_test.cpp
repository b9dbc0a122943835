/*
 * Checks overlap and ray queries against small static layouts and ends with a scene loaded from
 * JSON. Most tests ask right after building, with no step between, so a query has to see the
 * colliders as they are at that moment. Hits are filtered by layer mask, triggers count only when
 * asked for, and disabled colliders and bodies that are not simulated are left out. The expected
 * results follow from the edges of the pads, so moving or resizing a pad means reworking the case
 * tables.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsFixture.h"

namespace ink::test {
namespace {

class Queries : public PhysicsFixture {
protected:
    // Three static pads in a row at x = 0, 2, 4 on layers 0, 3, 8, and a
    // trigger at x = 6.
    void pads() {
        const int layers[] = {0, 3, 8};
        for (int i = 0; i < 3; ++i) {
            Object& p = make("Pad" + std::to_string(i), {i * 2.0f, 0});
            p.setLayer(layers[i]);
            // Half a metre to each side, so the pads cover x from -0.5 to 0.5, 1.5 to 2.5 and 3.5
            // to 4.5.
            p.add<BoxCollider>().setSize({1, 1});
        }
        Object& t = make("Trigger", {6, 0});
        t.add<CircleCollider>().setRadius(0.5f);
        t.get<Collider>()->setTrigger(true);
    }
    static std::vector<std::string> names(const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->object().name());
        // Sorted so that tests do not depend on the order of hits; duplicates stay, so a collider
        // found twice fails the comparison.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Queries, OverlapCircleByLayerMaskAndTriggers) {
    pads();
    using V = std::vector<std::string>;
    struct Case {
        Vec2 at;
        float r;
        LayerMask mask;
        bool triggers;
        V expect;
    };
    // From x = 1 the nearest edges are at 0.5 and 1.5, so radius 0.45 misses both pads and 0.55
    // reaches both. The point (0.7, 0.7) is about 0.28 from the corner (0.5, 0.5), so radius 0.25
    // misses although the circle's bounding square overlaps the pad. A zero radius finds nothing,
    // even at a pad's centre.
    const Case cases[] = {
        {{2, 0}, 10, LayerMask::all(), false, V{"Pad0", "Pad1", "Pad2"}},
        {{2, 0}, 10, LayerMask::all(), true, V{"Pad0", "Pad1", "Pad2", "Trigger"}},
        {{2, 0}, 10, LayerMask::of({3, 8}), false, V{"Pad1", "Pad2"}},
        {{2, 0}, 10, LayerMask::none(), true, V{}},
        {{1, 0}, 0.45f, LayerMask::all(), false, V{}},  // between two pads
        {{1, 0}, 0.55f, LayerMask::all(), false, V{"Pad0", "Pad1"}},
        {{0.7f, 0.7f}, 0.25f, LayerMask::all(), false, V{}},  // near a corner, outside the box
        {{0, 0}, 0, LayerMask::all(), false, V{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.expect));
        EXPECT_EQ(names(physics::overlapCircle(c.at, c.r, c.mask, c.triggers)), c.expect);
    }
}

TEST_F(Queries, OverlapBoxTurnsWithItsAngle) {
    pads();
    // A long thin box along x reaches the pads either side; turned 90
    // degrees it reaches neither.
    EXPECT_EQ(names(physics::overlapBox({1, 0}, {3, 0.2f}, 0)), (std::vector<std::string>{"Pad0", "Pad1"}));
    // Sizes are full widths: unturned the box covers x from -0.5 to 2.5, turned only 0.9 to 1.1,
    // between the pads' edges.
    EXPECT_TRUE(physics::overlapBox({1, 0}, {3, 0.2f}, 90).empty());
    EXPECT_EQ(names(physics::overlapBox({2, 0}, {2, 5}, 180, LayerMask::of({3}))), (std::vector<std::string>{"Pad1"}));
}

TEST_F(Queries, SkipDisabledCollidersAndBodiesNotSimulated) {
    pads();
    Object& part = dynamicBox("Part", {10, 0});
    part.get<Body>()->setSimulated(false);
    find("Pad1")->get<Collider>()->setEnabled(false);
    // The circle covers x from -5 to 15, so everything is in reach and a missing name is due to
    // its state. The trigger is missing because the default leaves triggers out.
    EXPECT_EQ(names(physics::overlapCircle({5, 0}, 10)), (std::vector<std::string>{"Pad0", "Pad2"}));
    part.get<Body>()->setSimulated(true);
    find("Pad1")->get<Collider>()->setEnabled(true);
    // Both come back without a step in between.
    EXPECT_EQ(names(physics::overlapCircle({5, 0}, 10)), (std::vector<std::string>{"Pad0", "Pad1", "Pad2", "Part"}));
}

TEST_F(Queries, EdgeColliderIsFoundOnceAndAlongItsLine) {
    Object& e = make("Slope", {0, 0});
    e.add<EdgeCollider>().setPoints({{-2, 0}, {0, 1}, {2, 0}});
    // The circle overlaps both segments of the line, yet the collider must be listed once.
    EXPECT_EQ(physics::overlapCircle({0, 0.5f}, 2).size(), 1u);
    EXPECT_TRUE(physics::overlapCircle({0, 0.3f}, 0.2f).empty()) << "an edge has no inside";
    auto hit = physics::raycast({1, 5}, {0, -1}, 10);
    ASSERT_TRUE(hit);
    // Halfway between (0, 1) and (2, 0) the line is at y = 0.5.
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-4f);
}

TEST_F(Queries, RaycastFindsTheNearestOnTheMaskWithinDistance) {
    pads();
    struct Case {
        Vec2 from, dir;
        float dist;
        LayerMask mask;
        bool triggers;
        const char* expect;  // nullptr: no hit
        float hitX;
    };
    // The first pad's near edge is 4.5 m from x = -5, so a ray of length 4 falls short. From x = 9
    // the trigger's edge at 6.5 comes before Pad2's at 4.5, but only when triggers count. A zero
    // direction gives no hit instead of an error.
    const Case cases[] = {
        {{-5, 0}, {1, 0}, 100, LayerMask::all(), false, "Pad0", -0.5f},
        {{-5, 0}, {1, 0}, 100, LayerMask::of({3, 8}), false, "Pad1", 1.5f},
        {{-5, 0}, {1, 0}, 4, LayerMask::all(), false, nullptr, 0},
        {{9, 0}, {-1, 0}, 100, LayerMask::all(), false, "Pad2", 4.5f},
        {{9, 0}, {-1, 0}, 100, LayerMask::all(), true, "Trigger", 6.5f},
        {{9, 0}, {0, 0}, 100, LayerMask::all(), false, nullptr, 0},
        {{2, 10}, {0, -1}, 100, LayerMask::all(), false, "Pad1", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect ? c.expect : "none");
        auto hit = physics::raycast(c.from, c.dir, c.dist, c.mask, c.triggers);
        if (!c.expect) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->object().name(), c.expect);
        // A vertical ray has the same x all along, so comparing it would show nothing; the
        // downward ray after the loop checks y instead.
        if (c.dir.x != 0) {
            EXPECT_NEAR(hit->point.x, c.hitX, 1e-3f);
        }
        EXPECT_NEAR(hit->distance, (hit->point - c.from).length(), 1e-3f);
    }
    auto down = physics::raycast({2, 10}, {0, -1}, 100);
    ASSERT_TRUE(down);
    EXPECT_NEAR(down->point.y, 0.5f, 1e-3f);
    EXPECT_NEAR(down->normal.y, 1, 1e-4f);
}

TEST_F(Queries, CollidersMovedByCodeAreFoundWhereTheyAreNow) {
    Object& p = make("Platform", {0, 0});
    p.add<BoxCollider>();
    EXPECT_EQ(physics::overlapCircle({0, 0}, 0.1f).size(), 1u);
    p.transform().setPosition({5, 0, 0});
    // The platform has no Body, so its collider has to follow the transform by itself.
    frames(2);
    EXPECT_TRUE(physics::overlapCircle({0, 0}, 0.1f).empty());
    EXPECT_EQ(physics::overlapCircle({5, 0}, 0.1f).size(), 1u);
}

TEST_F(Queries, WorldIsMadeOnFirstUse) {
    // A fresh engine without a world gets one as soon as a body appears.
    EXPECT_NE(PhysicsWorld::find(), nullptr);
    loadSceneJson(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5], "layer": 4,
         "components": [{"type": "BoxCollider", "size": [20, 1]}]},
        {"name": "Crate", "position": [0, 3],
         "components": [{"type": "Body", "mass": 2, "gravityScale": 2, "linearDamping": 0.1,
                         "constraints": "FreezeRotation"},
                        {"type": "CircleCollider", "radius": 0.5, "friction": 0.9}]},
        {"name": "Zone", "position": [0, 10],
         "components": [{"type": "BoxCollider", "size": [2, 2], "isTrigger": true},
                        {"type": "PointForceField", "radius": 3, "layers": [0, 1]}]}]})");
    Body* b = find("Crate")->get<Body>();
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->mass(), 2);
    EXPECT_FLOAT_EQ(b->gravityScale(), 2);
    EXPECT_EQ(b->constraints(), BodyConstraints::FreezeRotation);
    // The ground's top is at -0.5 + 0.5 = 0, so the crate's circle of radius 0.5 rests with its
    // centre at 0.5. The zone's field reaches down only to y = 7 and cannot disturb a crate that
    // starts at 3.
    seconds(1.5);
    EXPECT_NEAR(find("Crate")->transform().position().y, 0.5f, 0.05f);
    // The resting crate touches this spot as well; the mask for layer 4 leaves only the ground.
    EXPECT_EQ(names(physics::overlapCircle({0, 0}, 0.1f, LayerMask::of({4}))), (std::vector<std::string>{"Ground"}));
}

}  // namespace
}  // namespace ink::test
