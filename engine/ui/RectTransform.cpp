/*
 * Works out anchored layout on demand, storing no results, so a changed anchor or canvas size
 * shows in the next call. Positions and sizes are both resolved by recursing up the parents, and
 * the recursion ends where the parent is missing or has no RectTransform; there the canvas stands
 * in as the parent rectangle.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/content/LoadContext.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

namespace ink {

Vec2 RectTransform::canvasSize{1920, 1080};
float RectTransform::canvasScale = 1;

void RectTransform::fitCanvasToScreen(int widthPixels, int heightPixels) {
    // An empty window keeps the last layout; a zero height would make the scale zero and the width
    // below divide by it.
    if (widthPixels <= 0 || heightPixels <= 0) return;
    canvasScale = static_cast<float>(heightPixels) / kReferenceHeight;
    // A 1600 x 720 screen gives a scale of 0.667 and a canvas of 2400 x 1080.
    canvasSize = {static_cast<float>(widthPixels) / canvasScale, kReferenceHeight};
}

namespace {
RectTransform* parentRect(const RectTransform& r) {
    Object* p = r.object().parent();
    return p ? p->get<RectTransform>() : nullptr;
}
}  // namespace

Vec2 RectTransform::canvasPivot() const {
    Rect pr{0, 0, canvasSize.x, canvasSize.y};
    if (RectTransform* p = parentRect(*this)) pr = p->canvasRect();
    const Vec2 aMin{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
    const Vec2 aMax{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
    // The pivot picks a point between the anchors: for 200 and 400 with pivot 0.5 it is 300,
    // before anchoredPosition is added.
    return Vec2{aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y} + anchoredPosition;
}

Rect RectTransform::canvasRect() const {
    const Vec2 p = canvasPivot();
    const Rect r = rect();
    return {p.x + r.x, p.y + r.y, r.width, r.height};
}

bool RectTransform::screenPointToLocal(Vec2 screen, Vec2& local) const {
    // Written as a negation so that a NaN scale is refused as well.
    if (!(canvasScale > 0) || !std::isfinite(screen.x) || !std::isfinite(screen.y)) return false;
    local = screen / canvasScale - canvasPivot();
    return true;
}

Vec2 RectTransform::screenPivot() const { return canvasPivot() * canvasScale; }

Vec2 RectTransform::parentSize() const {
    Object* p = object().parent();
    RectTransform* pr = p ? p->get<RectTransform>() : nullptr;
    if (!pr) return canvasSize;
    const Rect r = pr->rect();
    return {r.width, r.height};
}

Rect RectTransform::rect() const {
    const Vec2 ps = parentSize();
    // Anchors 0 and 1 in a parent 400 wide with sizeDelta.x of -20 give 380; equal anchors leave
    // sizeDelta.x alone as the width.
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
    c.field("layer", &RectTransform::layer);
    c.field("modal", &RectTransform::modal);
    c.check([](RectTransform& r, LoadContext& ctx) {
        if (r.layer < 0) ctx.fail("layer", "a layer is 0 (tree order) or above");
    });
}

}  // namespace ink
