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

namespace {
// FNV-1a over the bytes of the values a layer's picture depends on.
struct KeyHash {
    std::uint64_t h = 1469598103934665603ull;
    template <class T>
    void add(const T& v) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&v);
        for (std::size_t i = 0; i < sizeof(T); ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    }
};

// A camera easing its zoom changes the scale a little every frame: a
// layer's picture is drawn at the nearest of a ladder of scales 4 % apart
// and shown stretched to the drawing's size, so it is drawn again only as
// the zoom passes a rung.
float rungOf(float pixelsPerUnit) { return std::exp2(std::round(std::log2(std::max(pixelsPerUnit, 1e-3f)) * 16) / 16); }

// What a layer's picture of a drawing under `m`, seen through `v`, depends
// on besides the drawing's own fields: the rung and the turn and scale of
// its placement.
void addPlacement(KeyHash& key, const Affine2& m, float rung, float lineScale) {
    for (const float f : {rung, m.a / lineScale, m.b / lineScale, m.c / lineScale, m.d / lineScale}) key.add(f);
}
}  // namespace

void Silhouette::draw(Painter& p, const View& v) const {
    if (points.size() < 2) return;
    const Transform& t = transform();
    const Affine2 m = t.worldMatrix();
    int first = 0, last = 0;
    if (period > 0) {
        // The local x range the picture shows, from its two edges.
        const float halfWidth = v.pictureSize.x * 0.5f / v.pixelsPerUnit;
        const float a = t.inverseTransformPoint(Vec2{v.center.x - halfWidth, v.center.y}).x;
        const float b = t.inverseTransformPoint(Vec2{v.center.x + halfWidth, v.center.y}).x;
        const float lo = std::min(a, b), hi = std::max(a, b);
        first = static_cast<int>(std::floor((lo - points.back().x) / period));
        last = static_cast<int>(std::ceil((hi - points.front().x) / period));
        last = std::min(last, first + kMostCopies);
    }
    // One copy's hills, and with a period the ends of its neighbours', so
    // that copies shown side by side overlap rather than leave a seam.
    const auto copy = [&](Painter& into, Vec2 origin, float scale, Vec2 at, int from, int to) {
        const auto place = [&](Vec2 local) { return origin + (v.toPixels(m.apply(local)) - at) * scale; };
        for (int k = from; k <= to; ++k) {
            const float dx = static_cast<float>(k) * period;
            for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                const Vec2 a{points[i].x + dx, points[i].y}, b{points[i + 1].x + dx, points[i + 1].y};
                into.quad(place(a), place(b), place(Vec2{b.x, base}), place(Vec2{a.x, base}), color);
            }
        }
    };
    const float ls = lineScale(*this);
    const float ppu = ls * v.pixelsPerUnit;
    if (color.a < 1 || !(ppu > 0)) {
        for (int k = first; k <= last; ++k) copy(p, {0, 0}, 1, {0, 0}, k, k);
        return;
    }
    // Copy 0's box in pixels, a pixel wider all round.
    float top = base, bottom = base;
    for (const Vec2 q : points) top = std::max(top, q.y), bottom = std::min(bottom, q.y);
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (const Vec2 corner : {Vec2{points.front().x, top}, Vec2{points.back().x, top}, Vec2{points.back().x, bottom},
                              Vec2{points.front().x, bottom}}) {
        const Vec2 px = v.toPixels(m.apply(corner));
        lo = {std::min(lo.x, px.x), std::min(lo.y, px.y)};
        hi = {std::max(hi.x, px.x), std::max(hi.y, px.y)};
    }
    const Vec2 at0 = lo - Vec2{1, 1}, shown = hi + Vec2{1, 1} - at0;
    const float rung = rungOf(ppu);
    KeyHash key;
    for (const Vec2 q : points) key.add(q);
    for (const float f : {base, period, color.r, color.g, color.b}) key.add(f);
    addPlacement(key, m, rung, ls);
    const auto paint = [&](Painter& into, Vec2 origin, float scale) {
        copy(into, origin, scale, at0, period > 0 ? -1 : 0, period > 0 ? 1 : 0);
    };
    const Vec2 zero = v.toPixels(m.apply(Vec2{0, 0}));
    for (int k = first; k <= last; ++k) {
        const Vec2 shift = v.toPixels(m.apply(Vec2{static_cast<float>(k) * period, 0})) - zero;
        const Vec2 at = at0 + shift;
        // Painted in place, a copy paints only itself.
        const auto inPlace = [&](Painter& into, Vec2 origin, float scale) {
            if (scale == 1 && origin.x == at.x && origin.y == at.y) {
                copy(into, {0, 0}, 1, {0, 0}, k, k);
                return;
            }
            paint(into, origin, scale);
        };
        p.layer(this, key.h, at, shown, rung / ppu, inPlace);
    }
}

void Speckles::draw(Painter& p, const View& v) const {
    const Transform& t = transform();
    const Affine2 m = t.worldMatrix();
    const float ppu = lineScale(*this) * v.pixelsPerUnit;
    if (count <= 0 || !(ppu > 0)) return;
    const auto s = static_cast<std::uint32_t>(seed);
    // The field in pixels: its four corners, and the largest speckle's reach past them.
    const float reach = std::max(radius.x, radius.y) * std::max(std::fabs(stretch.x), std::fabs(stretch.y)) * ppu + 1;
    Vec2 lo{INFINITY, INFINITY}, hi{-INFINITY, -INFINITY};
    for (const Vec2 corner : {Vec2{-0.5f, -0.5f}, Vec2{0.5f, -0.5f}, Vec2{0.5f, 0.5f}, Vec2{-0.5f, 0.5f}}) {
        const Vec2 px = v.toPixels(m.apply(offset + Vec2{corner.x * size.x, corner.y * size.y}));
        lo = {std::min(lo.x, px.x), std::min(lo.y, px.y)};
        hi = {std::max(hi.x, px.x), std::max(hi.y, px.y)};
    }
    const Vec2 at = lo - Vec2{reach, reach};
    const auto paint = [&](Painter& into, Vec2 origin, float scale) {
        for (int i = 0; i < count; ++i) {
            const auto n = static_cast<std::uint32_t>(i);
            const Vec2 local{offset.x + (unitHash(s, n, 0) - 0.5f) * size.x,
                             offset.y + (unitHash(s, n, 1) - 0.5f) * size.y};
            const float r = radius.x + (radius.y - radius.x) * unitHash(s, n, 2);
            into.ellipse(origin + (v.toPixels(m.apply(local)) - at) * scale,
                         Vec2{r * stretch.x, r * stretch.y} * (ppu * scale), color);
        }
    };
    // See-through speckles mix with one another: a picture of them would
    // mix them twice.
    if (color.a < 1) {
        paint(p, at, 1);
        return;
    }
    // Where the field stands moves the picture, not what is in it.
    const float rung = rungOf(ppu);
    KeyHash key;
    for (const float f :
         {size.x, size.y, offset.x, offset.y, radius.x, radius.y, stretch.x, stretch.y, color.r, color.g, color.b})
        key.add(f);
    addPlacement(key, m, rung, lineScale(*this));
    key.add(count);
    key.add(seed);
    p.layer(this, key.h, at, hi + Vec2{reach, reach} - at, rung / ppu, paint);
}

INK_COMPONENT(Sky) {
    c.base<Drawable>();
    c.field("top", &Sky::top);
    c.field("bottom", &Sky::bottom);
    c.field("horizon", &Sky::horizon);
}

INK_COMPONENT(Silhouette) {
    c.base<Drawable>();
    c.field("points", &Silhouette::points);
    c.field("base", &Silhouette::base);
    c.field("period", &Silhouette::period);
    c.field("color", &Silhouette::color);
}

INK_COMPONENT(Speckles) {
    c.base<Drawable>();
    c.field("size", &Speckles::size);
    c.field("offset", &Speckles::offset);
    c.field("count", &Speckles::count);
    c.field("radius", &Speckles::radius);
    c.field("stretch", &Speckles::stretch);
    c.field("seed", &Speckles::seed);
    c.field("color", &Speckles::color);
}

}  // namespace ink
