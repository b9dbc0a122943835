/*
 * Draws a tinted shape into the caller's box, shrinking the box along the fill direction, so a
 * part-filled ellipse is squeezed rather than cut.
 */
#include "engine/ui/Image.h"

#include "engine/render/Painter.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"

namespace ink {

RectTransform* Image::rectTransform() const { return object().get<RectTransform>(); }

void Image::draw(Painter& painter, Vec2 topLeft, Vec2 boxSize, float tint) const {
    const Color c{color.r * tint, color.g * tint, color.b * tint, color.a};
    const float fill = clamp01(fillAmount);
    // Negated so that a NaN alpha draws nothing too.
    if (!(c.a > 0 && fill > 0)) return;
    Vec2 tl = topLeft, sz = boxSize;
    if (fillMethod == Fill::Horizontal) {
        sz.x *= fill;
    } else {
        sz.y *= fill;
        // Keeps the bottom edge in place: a box 100 high at fill 0.25 becomes 25 high and starts
        // 75 lower.
        tl.y += boxSize.y - sz.y;
    }
    if (shape == Shape::Ellipse)
        painter.ellipse(tl + sz * 0.5f, sz * 0.5f, c);
    else
        painter.rect(tl, sz, c);
}

INK_COMPONENT(Image) {
    c.field("color", &Image::color);
    c.field("fillAmount", &Image::fillAmount);
    c.field("shape", &Image::shape);
    c.field("fillMethod", &Image::fillMethod);
    c.field("raycastTarget", &Image::raycastTarget);
}

}  // namespace ink
