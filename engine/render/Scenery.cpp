/*
 * Draws three kinds of backdrop straight from their fields, keeping nothing between frames. Points
 * start in the object's local space, go through its transform to the world and through the View to
 * pixels. Speckles take their places and sizes from a hash of seed and index rather than a running
 * random state, so the order of drawing cannot change them. The blocks at the end register the
 * kinds and their fields by name.
 */
#include "engine/render/Scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/Painter.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Registry.h"

namespace ink {

namespace {

// A drawing's own pattern, apart from the game's random source: a backdrop
// drawn or not must never change what the fight rolls.
float unitHash(std::uint32_t seed, std::uint32_t i, std::uint32_t channel) {
    // The + 1 keeps index 0 and channel 0 from multiplying to nothing.
    std::uint32_t h = seed * 0x9E3779B1u ^ (i + 1) * 0x85EBCA77u ^ (channel + 1) * 0xC2B2AE3Du;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    // The 24 bits kept fit a float exactly, so the result is at least 0 and below 1.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// More copies than any screen needs: a tiny period cannot stall a frame.
constexpr int kMostCopies = 64;

}  // namespace

void Sky::draw(Painter& p, const View& v) const {
    const Vec2 size = v.pictureSize;
    // Clamped to the picture: at height 720 a horizon at 900 becomes 720 and the fade fills it
    // all, while one at -50 becomes 0 and only the flat colour is drawn.
    const float horizonY = std::clamp(v.toPixels(transform().transformPoint(Vec2{0, horizon})).y, 0.0f, size.y);
    if (horizonY > 0) p.gradient({0, 0}, {size.x, horizonY}, top, bottom);
    if (horizonY < size.y) p.rect({0, horizonY}, {size.x, size.y - horizonY}, bottom);
}

void Silhouette::draw(Painter& p, const View& v) const {
    if (points.size() < 2) return;
    const Transform& t = transform();
    int first = 0, last = 0;
    if (period > 0) {
        // The local x range the picture shows, from its two edges.
        const float halfWidth = v.pictureSize.x * 0.5f / v.pixelsPerUnit;
        const float a = t.inverseTransformPoint(Vec2{v.center.x - halfWidth, v.center.y}).x;
        const float b = t.inverseTransformPoint(Vec2{v.center.x + halfWidth, v.center.y}).x;
        // An object mirrored in x swaps the two edges.
        const float lo = std::min(a, b), hi = std::max(a, b);
        // Rounded outwards so a copy partly in view is not missed: points from 0 to 10 with period
        // 10, seen from -8 to 25, give copies -2 to 3.
        first = static_cast<int>(std::floor((lo - points.back().x) / period));
        last = static_cast<int>(std::ceil((hi - points.front().x) / period));
        last = std::min(last, first + kMostCopies);
    }
    for (int k = first; k <= last; ++k) {
        const float dx = static_cast<float>(k) * period;
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const Vec2 a{points[i].x + dx, points[i].y}, b{points[i + 1].x + dx, points[i + 1].y};
            // One quad for each segment, as the whole skyline need not be convex.
            p.quad(v.toPixels(t.transformPoint(a)), v.toPixels(t.transformPoint(b)),
                   v.toPixels(t.transformPoint(Vec2{b.x, base})), v.toPixels(t.transformPoint(Vec2{a.x, base})), color);
        }
    }
}

void Speckles::draw(Painter& p, const View& v) const {
    const Transform& t = transform();
    const float ppu = lineScale(*this) * v.pixelsPerUnit;
    const auto s = static_cast<std::uint32_t>(seed);
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        // Separate channels keep x, y and radius independent. In a box 10 wide a hash of 0.75
        // lands 2.5 past the offset.
        const Vec2 local{offset.x + (unitHash(s, n, 0) - 0.5f) * size.x, offset.y + (unitHash(s, n, 1) - 0.5f) * size.y};
        const float r = radius.x + (radius.y - radius.x) * unitHash(s, n, 2);
        p.ellipse(v.toPixels(t.transformPoint(local)), Vec2{r * stretch.x, r * stretch.y} * ppu, color);
    }
}

// The strings are separate from the members, so renaming a member leaves its registered name
// alone. Inherited fields are listed here too.
INK_COMPONENT(Sky) {
    c.base<Drawable>();
    c.field("sortingOrder", &Sky::sortingOrder);
    c.field("parallax", &Sky::parallax);
    c.field("top", &Sky::top);
    c.field("bottom", &Sky::bottom);
    c.field("horizon", &Sky::horizon);
}

INK_COMPONENT(Silhouette) {
    c.base<Drawable>();
    c.field("sortingOrder", &Silhouette::sortingOrder);
    c.field("parallax", &Silhouette::parallax);
    c.field("points", &Silhouette::points);
    c.field("base", &Silhouette::base);
    c.field("period", &Silhouette::period);
    c.field("color", &Silhouette::color);
}

INK_COMPONENT(Speckles) {
    c.base<Drawable>();
    c.field("sortingOrder", &Speckles::sortingOrder);
    c.field("parallax", &Speckles::parallax);
    c.field("size", &Speckles::size);
    c.field("offset", &Speckles::offset);
    c.field("count", &Speckles::count);
    c.field("radius", &Speckles::radius);
    c.field("stretch", &Speckles::stretch);
    c.field("seed", &Speckles::seed);
    c.field("color", &Speckles::color);
}

}  // namespace ink
