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
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};  // interface units (reference pixels)
    Vec2 sizeDelta{100, 100};

    // The rectangle in the parent's space, relative to the parent's pivot.
    Rect rect() const;
    // Size of the parent rectangle (the canvas size at the top).
    Vec2 parentSize() const;

    // Size of the interface canvas that top-level rectangles lay out in.
    static Vec2 canvasSize;
};

}  // namespace ink
