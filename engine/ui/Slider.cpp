/*
 * Maps a pointer's horizontal position to a value between minValue and maxValue and mirrors it in
 * the fill and the handle. Dragging goes through setValue, which stores and redraws by way of
 * setValueWithoutNotify, then tells listeners only if the stored value differs.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ink {

float Slider::clampValue(float v) const {
    // The bounds may be given in reverse, and std::clamp needs them in order.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
    // A reversed range still runs from minValue at 0: with 10 to 0, a value of 7.5 gives 0.25.
    // Equal bounds would divide by zero.
    return maxValue == minValue ? 0 : clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
    refresh();
}

void Slider::setValue(float v) {
    const float old = value_;
    setValueWithoutNotify(v);
    if (value_ == old) return;
    runActions(onValueChanged, OpArg::ofFloat(value_));
    // A copy, so a callback may change the list while it runs.
    const auto callbacks = changed;
    for (const auto& f : callbacks) f(value_);
}

void Slider::refresh() {
    const float n = normalizedValue();
    if (Image* f = fill.get()) f->fillAmount = n;
    if (RectTransform* h = handle.get()) h->anchorMin.x = h->anchorMax.x = n;
}

void Slider::onPointerDrag(const PointerEvent& e) {
    if (!interactable) return;
    const RectTransform* rt = object().get<RectTransform>();
    Vec2 local;
    if (!rt || !rt->screenPointToLocal(e.position, local)) return;
    const Rect r = rt->rect();
    if (r.width <= 0) return;
    setValue(minValue + (maxValue - minValue) * clamp01((local.x - r.x) / r.width));
}

INK_COMPONENT(Slider) {
    c.field("interactable", &Slider::interactable);
    c.field("minValue", &Slider::minValue);
    c.field("maxValue", &Slider::maxValue);
    c.field("wholeNumbers", &Slider::wholeNumbers);
    c.field("value", &Slider::initialValue);
    c.field("fill", &Slider::fill);
    c.field("handle", &Slider::handle);
    c.field("onValueChanged", &Slider::onValueChanged);
}

}  // namespace ink
