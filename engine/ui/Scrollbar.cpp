/*
 * Turns presses and drags along the track into a value, and the value into the handle's anchors.
 * Pointer input and callers both go through setValue, which moves the handle before telling
 * listeners. A press must set the grip offset before it is passed on as a drag, because the drag
 * subtracts it.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"

namespace ink {

void Scrollbar::setValue(float v) {
    // Infinities become 0 too, not the nearer end.
    if (!std::isfinite(v)) v = 0;
    v = clamp01(v);
    // With 5 steps, 0.6 becomes round(2.4) / 4 = 0.5.
    if (numberOfSteps > 1)
        v = std::round(v * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
    const float old = value_;
    value_ = v;
    refresh();
    if (value_ == old) return;
    runActions(onValueChanged, OpArg::ofFloat(value_));
    // Iterates over a copy, so a callback may add or remove listeners.
    const auto callbacks = changed;
    for (const auto& f : callbacks) f(value_);
}

void Scrollbar::refresh() {
    RectTransform* h = handle.get();
    if (!h) return;
    const float s = clamp01(size);
    // Size 0.2 at value 0.5 spans anchors 0.4 to 0.6.
    h->anchorMin.x = value_ * (1 - s);
    h->anchorMax.x = h->anchorMin.x + s;
}

void Scrollbar::onPointerDown(const PointerEvent& e) {
    grabOffset_ = 0;
    const RectTransform* rt = object().get<RectTransform>();
    Vec2 local;
    if (!interactable || !rt || !rt->screenPointToLocal(e.position, local)) return;
    const Rect r = rt->rect();
    const float s = clamp01(size);
    const float handleLeft = r.x + value_ * (1 - s) * r.width;
    // A press on the handle keeps its grip; one on the track centres the
    // handle on the press.
    if (local.x >= handleLeft && local.x <= handleLeft + s * r.width)
        grabOffset_ = local.x - (handleLeft + s * r.width * 0.5f);
    onPointerDrag(e);
}

void Scrollbar::onPointerDrag(const PointerEvent& e) {
    if (!interactable) return;
    const RectTransform* rt = object().get<RectTransform>();
    Vec2 local;
    if (!rt || !rt->screenPointToLocal(e.position, local)) return;
    const Rect r = rt->rect();
    const float s = clamp01(size);
    const float travel = (1 - s) * r.width;
    // A handle as wide as the track has nowhere to go, and dividing by its travel would fail.
    if (travel <= 0) return;
    // Inverts the handle's placement: for a track from -100, 200 wide, with size 0.2, a point at 0
    // gives (100 - 20) / 160 = 0.5.
    setValue((local.x - grabOffset_ - r.x - s * r.width * 0.5f) / travel);
}

INK_COMPONENT(Scrollbar) {
    c.field("interactable", &Scrollbar::interactable);
    c.field("size", &Scrollbar::size);
    c.field("numberOfSteps", &Scrollbar::numberOfSteps);
    c.field("handle", &Scrollbar::handle);
    c.field("onValueChanged", &Scrollbar::onValueChanged);
}

}  // namespace ink
