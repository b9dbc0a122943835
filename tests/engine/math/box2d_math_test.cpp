// Box2D's rotations come out as our float functions give them, in its own
// compiled sources and in its headers' inline code seen from ours. (On this
// C library sinf and cosf are correctly rounded, and so nearly always are
// ours, so these bits alone cannot show which was called; that every Box2D
// source is compiled with engine/math/Box2DMath.h is the FloatFlags test's.)
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cstdint>
#include <cstring>

#include "engine/math/SimMath.h"

namespace {

std::uint32_t bitsOf(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(Box2DMath, BodiesTurnWithOurSinAndCos) {
    b2World world(b2Vec2(0, -10));
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&def);
    for (int i = -5000; i <= 5000; ++i) {
        const float angle = static_cast<float>(i) * 0.0123f;
        // SetTransform turns the body inside Box2D's own compiled code.
        body->SetTransform(b2Vec2(0, 0), angle);
        const b2Rot q = body->GetTransform().q;
        ASSERT_EQ(bitsOf(q.s), bitsOf(ink::sim::sin(angle))) << angle;
        ASSERT_EQ(bitsOf(q.c), bitsOf(ink::sim::cos(angle))) << angle;
        // The header's inline rotation, compiled here.
        const b2Rot inlined(angle);
        ASSERT_EQ(bitsOf(inlined.s), bitsOf(q.s)) << angle;
        ASSERT_EQ(bitsOf(inlined.GetAngle()), bitsOf(ink::sim::atan2(q.s, q.c))) << angle;
    }
}

}  // namespace
