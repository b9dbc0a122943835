/*
 * Pulls a view centre back so that the view stays within a box, one axis at a time. The box comes
 * from the shape's colliders or, failing that, its drawn box; the explicit corners serve only when
 * no shape was set. Without a usable box the centre passes through unchanged.
 */
#include "engine/camera/CameraConfiner.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

namespace ink {
namespace {
// Without physics a shape's bounds are those of the box it draws.
bool drawnBounds(const Object& o, Vec2& lo, Vec2& hi) {
    const ShapeRenderer* s = o.get<ShapeRenderer>();
    if (!s || s->shape != ShapeRenderer::Shape::Box) return false;
    const Vec2 h = s->size * 0.5f;
    // All four corners are transformed, since two opposite ones would not show how far a rotated
    // box reaches.
    const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    const Affine2 world = o.transform().worldMatrix();
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = world.apply(s->offset + corners[i]);
        lo = i == 0 ? p : Vec2{std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = i == 0 ? p : Vec2{std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return true;
}
}  // namespace

CameraConfiner::BoundsOf CameraConfiner::colliderBounds = nullptr;

bool CameraConfiner::bounds(Vec2& lo, Vec2& hi) const {
    if (const Object* o = boundingShape.get()) {
        if (colliderBounds && colliderBounds(*o, lo, hi)) return true;
        return drawnBounds(*o, lo, hi);
    }
    // A lost shape does not fall back to the explicit corners, so the view goes free instead of
    // jumping there.
    if (!boundingShape.isNull()) return false;  // the shape is gone
    lo = boundsMin;
    hi = boundsMax;
    return hi.x > lo.x && hi.y > lo.y;
}

Vec2 CameraConfiner::confine(Vec2 c, float size) const {
    Vec2 lo, hi;
    if (!bounds(lo, hi)) return c;
    const Vec2 half{size * Camera::aspect, size};
    const auto axis = [](float v, float h, float a, float b) {
        // With bounds 0 to 10, a half extent of 3 limits the centre to 3..7. One of 6 gives the
        // middle, 5, as clamp needs its low limit no higher than its high one.
        return (b - a) <= 2 * h ? (a + b) * 0.5f : std::clamp(v, a + h, b - h);
    };
    return {axis(c.x, half.x, lo.x, hi.x), axis(c.y, half.y, lo.y, hi.y)};
}

INK_COMPONENT(CameraConfiner) {
    c.field("boundingShape", &CameraConfiner::boundingShape);
    c.field("boundsMin", &CameraConfiner::boundsMin);
    c.field("boundsMax", &CameraConfiner::boundsMax);
}

}  // namespace ink
