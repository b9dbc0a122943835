#include "engine/render/Painter.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ink {

namespace {
constexpr int kFewestSegments = 6;
constexpr int kMostSegments = 48;
// How far, in pixels, a segment's middle may fall inside the true circle.
constexpr float kSagitta = 0.5f;
// Enough segments that a circle looks round at its size on screen (0.6 a
// pixel of radius, ten at least), and no more than keep each segment within
// half a pixel of the circle: small shapes (speckles, eyes, thin limbs) and
// large ones (the controls' rings) take fewer, and every segment is three
// vertices of the frame.
int segmentsFor(float pixelRadius) {
    if (!(pixelRadius > 2 * kSagitta)) return kFewestSegments;
    const float enough = std::ceil(kPi / std::acos(1 - kSagitta / pixelRadius));
    const float round = std::max(pixelRadius * 0.6f, 10.0f);
    return std::clamp(static_cast<int>(std::min({enough, round, 1000.0f})), kFewestSegments, kMostSegments);
}

// The points of a circle of unit radius cut into n segments, for every n
// a shape can ask for: point k at the angle 2*pi*k/n. Filled before main
// runs, so no frame pays for them and no frame allocates them.
struct UnitCircles {
    std::array<std::array<Vec2, kMostSegments>, kMostSegments + 1> points{};
    UnitCircles() {
        for (int n = 3; n <= kMostSegments; ++n)
            for (int k = 0; k < n; ++k) {
                const double a = 2 * 3.14159265358979323846 * k / n;
                points[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] = {static_cast<float>(std::cos(a)),
                                                                                    static_cast<float>(std::sin(a))};
            }
    }
};
const UnitCircles kUnit;

const Vec2* unitCircle(int n) { return kUnit.points[static_cast<std::size_t>(n)].data(); }
}  // namespace

// Flash moves each channel towards white and opacity scales alpha: red 0.4 at flash 0.5 becomes
// 0.7.
Color Painter::styled(Color c) const {
    if (look_ == Look{}) return c;
    const float f = clamp01(look_.flash);
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a * clamp01(look_.opacity)};
}

void Painter::convex(const Vec2* p, int count, Color c) {
    if (count < 3) return;
    if (count == 4) {
        const Vec2 pts[6] = {p[0], p[1], p[2], p[0], p[2], p[3]};
        triangles(pts, 6, c);
        return;
    }
    scratch2_.clear();
    for (int i = 1; i + 1 < count; ++i) {
        scratch2_.push_back(p[0]);
        scratch2_.push_back(p[i]);
        scratch2_.push_back(p[i + 1]);
    }
    triangles(scratch2_.data(), static_cast<int>(scratch2_.size()), c);
}

void Painter::quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color) {
    const Vec2 pts[4] = {a, b, c, d};
    convex(pts, 4, color);
}

void Painter::rect(Vec2 tl, Vec2 s, Color c) { quad(tl, {tl.x + s.x, tl.y}, tl + s, {tl.x, tl.y + s.y}, c); }

void Painter::ellipse(Vec2 center, Vec2 radii, Color c) {
    if (radii.x <= 0 || radii.y <= 0) return;
    const int n = segmentsFor(std::max(radii.x, radii.y));
    const Vec2* unit = unitCircle(n);
    scratch_.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        scratch_[static_cast<std::size_t>(k)] = {center.x + radii.x * unit[k].x, center.y + radii.y * unit[k].y};
    convex(scratch_.data(), n, c);
}

void Painter::circle(Vec2 center, float radius, Color c) { ellipse(center, {radius, radius}, c); }

void Painter::capsule(Vec2 a, Vec2 b, float r, Color c) {
    if (r <= 0) return;
    const Vec2 d = b - a;
    const float len = d.length();
    if (len < 1e-3f) {
        circle(a, r, c);
        return;
    }
    // One outline: a half circle round each end, joined by the sides. The
    // unit circle's first half, turned to the limb's direction `u` (and its
    // normal `n`), goes round `b` from the right-hand side to the left, and
    // the same half goes round `a` back.
    const int half = std::max(kFewestSegments / 2, (segmentsFor(r) + 1) / 2);
    const Vec2* unit = unitCircle(2 * half);
    const Vec2 u = d * (r / len), n{-u.y, u.x};
    scratch_.resize(static_cast<std::size_t>(2 * half + 2));
    for (int i = 0; i <= half; ++i) {
        const Vec2 k = unit[i];
        scratch_[static_cast<std::size_t>(i)] = b + u * k.y - n * k.x;
        scratch_[static_cast<std::size_t>(half + 1 + i)] = a - u * k.y + n * k.x;
    }
    convex(scratch_.data(), 2 * half + 2, c);
}

void Painter::gradient(Vec2 tl, Vec2 s, Color top, Color bottom) {
    constexpr int kBands = 16;
    for (int i = 0; i < kBands; ++i) {
        // A band takes the colour at its middle: the first of 16 is at t = 0.031, not 0.
        const float t = (static_cast<float>(i) + 0.5f) / kBands;
        const Color c{lerp(top.r, bottom.r, t), lerp(top.g, bottom.g, t), lerp(top.b, bottom.b, t),
                      lerp(top.a, bottom.a, t)};
        rect({tl.x, tl.y + s.y * static_cast<float>(i) / kBands}, {s.x, s.y / kBands}, c);
    }
}

}  // namespace ink
