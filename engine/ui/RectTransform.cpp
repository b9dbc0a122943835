#include "engine/ui/RectTransform.h"

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

namespace ink {

Vec2 RectTransform::canvasSize{1920, 1080};

Vec2 RectTransform::parentSize() const {
    Object* p = object().parent();
    RectTransform* pr = p ? p->get<RectTransform>() : nullptr;
    if (!pr) return canvasSize;
    const Rect r = pr->rect();
    return {r.width, r.height};
}

Rect RectTransform::rect() const {
    const Vec2 ps = parentSize();
    const float w = (anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x;
    const float h = (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y;
    return {-pivot.x * w, -pivot.y * h, w, h};
}

INK_COMPONENT(RectTransform) {
    c.field("anchorMin", &RectTransform::anchorMin);
    c.field("anchorMax", &RectTransform::anchorMax);
    c.field("pivot", &RectTransform::pivot);
    c.field("anchoredPosition", &RectTransform::anchoredPosition);
    c.field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace ink
