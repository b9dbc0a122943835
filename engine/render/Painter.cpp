/*
 * Breaks shapes into filled triangles and hands them to the virtual triangles(). Boxes and bands
 * go through quad(); round shapes are fanned out in scratch buffers kept between calls, so their
 * memory is reused. Colours pass through as given, since SdlPainter calls styled() when it
 * receives them, and styling here as well would flash and fade a shape twice.
 */
#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>

namespace ink {

namespace {
// Enough segments that a circle looks round at its size on screen.
int segmentsFor(float pixelRadius) { return std::clamp(static_cast<int>(pixelRadius * 0.6f), 10, 48); }
}  // namespace

// Flash moves each channel towards white and opacity scales alpha: red 0.4 at flash 0.5 becomes
// 0.7.
Color Painter::styled(Color c) const {
    if (look_ == Look{}) return c;
    const float f = clamp01(look_.flash);
    return {c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a * clamp01(look_.opacity)};
}

// A fan from the first point, n points giving n - 2 triangles, so the outline has to be convex.
// `p` must not point into scratch_, which is cleared before it is read.
void Painter::convex(const Vec2* p, int count, Color c) {
    if (count < 3) return;
    scratch_.clear();
    for (int i = 1; i + 1 < count; ++i) {
        scratch_.push_back(p[0]);
        scratch_.push_back(p[i]);
        scratch_.push_back(p[i + 1]);
    }
    triangles(scratch_.data(), static_cast<int>(scratch_.size()), c);
}

void Painter::quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color color) {
    const Vec2 pts[6] = {a, b, c, a, c, d};
    triangles(pts, 6, color);
}

void Painter::rect(Vec2 tl, Vec2 s, Color c) {
    quad(tl, {tl.x + s.x, tl.y}, tl + s, {tl.x, tl.y + s.y}, c);
}

void Painter::ellipse(Vec2 center, Vec2 radii, Color c) {
    if (radii.x <= 0 || radii.y <= 0) return;
    // Chosen by the longer radius: 40 pixels give 24 segments.
    const int n = segmentsFor(std::max(radii.x, radii.y));
    scratch_.clear();
    Vec2 prev{center.x + radii.x, center.y};
    for (int i = 1; i <= n; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        const Vec2 cur{center.x + radii.x * std::cos(a), center.y + radii.y * std::sin(a)};
        scratch_.push_back(center);
        scratch_.push_back(prev);
        scratch_.push_back(cur);
        prev = cur;
    }
    triangles(scratch_.data(), static_cast<int>(scratch_.size()), c);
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
    // One outline: a half circle round each end, joined by the sides.
    const float base = std::atan2(d.y, d.x);
    const int half = std::max(5, segmentsFor(r) / 2);
    std::vector<Vec2>& outline = scratch_;
    outline.clear();
    for (int i = 0; i <= half; ++i) {
        // Sweeps from a quarter turn before the line's direction to a quarter turn after it; the
        // second arc goes on from there round `a`, so the outline never crosses itself and can be
        // fanned.
        const float t = base - kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(half);
        outline.push_back({b.x + r * std::cos(t), b.y + r * std::sin(t)});
    }
    for (int i = 0; i <= half; ++i) {
        const float t = base + kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(half);
        outline.push_back({a.x + r * std::cos(t), a.y + r * std::sin(t)});
    }
    // The outline still sits in scratch_, so its triangles need the second buffer.
    std::vector<Vec2>& tris = scratch2_;
    tris.clear();
    for (std::size_t i = 1; i + 1 < outline.size(); ++i) {
        tris.push_back(outline[0]);
        tris.push_back(outline[i]);
        tris.push_back(outline[i + 1]);
    }
    triangles(tris.data(), static_cast<int>(tris.size()), c);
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
