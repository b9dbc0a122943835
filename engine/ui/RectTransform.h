// Placement of an interface element inside its parent rectangle: anchors
// (fractions of the parent), a pivot (fraction of itself), the position of
// the pivot relative to the anchors, and the size beyond the anchors' span.
#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"

namespace ink {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: lower-left corner
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};  // interface units (reference pixels)
    Vec2 sizeDelta{100, 100};
    // Stacking of a panel against the rest of the interface: 0 draws in
    // tree order (later siblings on top); a panel with a higher layer draws
    // after, and over, everything of a lower one wherever it hangs, and
    // takes the pointer before it. Equal layers keep tree order.
    int layer = 0;
    // A modal panel takes every press anywhere on the screen that nothing
    // drawn over it takes, so nothing beneath it hears the pointer while it
    // is up, not only under its drawn parts.
    bool modal = false;

    // The rectangle in the parent's space, relative to the parent's pivot.
    Rect rect() const;
    // Size of the parent rectangle (the canvas size at the top).
    Vec2 parentSize() const;

    // The rectangle in canvas units, lower-left corner from the canvas's
    // lower-left corner. Rotation and scale of the transform are not part
    // of interface layout.
    Rect canvasRect() const;
    // The pivot's point on the canvas.
    Vec2 canvasPivot() const;
    // A screen point (pixels, origin bottom-left) in this rectangle's local
    // space (origin at the pivot). False when the point cannot be mapped:
    // no canvas scale yet, or a point that is not a number.
    bool screenPointToLocal(Vec2 screen, Vec2& local) const;
    // The pivot's point on the screen, in pixels (origin bottom-left).
    Vec2 screenPivot() const;

    // Size of the interface canvas that top-level rectangles lay out in.
    static Vec2 canvasSize;
    // Screen pixels per canvas unit. The window keeps the canvas a fixed
    // 1080 units tall, so a control keeps its share of the screen's height
    // (a thumb's size on a phone held landscape) at any resolution.
    static float canvasScale;
    // Lays the canvas out for a screen of this many pixels.
    static void fitCanvasToScreen(int widthPixels, int heightPixels);
    static constexpr float kReferenceHeight = 1080;
};

}  // namespace ink
