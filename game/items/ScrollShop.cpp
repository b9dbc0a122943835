/*
 * Turns a press or drag on the track into a vertical value from -1 to 1 and moves the knob to
 * match.
 */
#include "game/items/ScrollShop.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

INK_COMPONENT(ScrollShop) {
    c.field("kScroll", &ScrollShop::kScroll);
    c.field("bro", &ScrollShop::bro);
}

void ScrollShop::onFirstRun() {
    arrowsImg = object().get<ink::Image>();
    if (ink::Object* knob = object().child(0)) joystickImg = knob->get<ink::Image>();
}

void ScrollShop::onPointerDrag(const ink::PointerEvent& e) {
    ink::Image* track = arrowsImg.get();
    ink::RectTransform* rt = track ? track->rectTransform() : nullptr;
    ink::Vec2 local;
    if (!rt || !rt->screenPointToLocal(e.position, local)) return;
    const float h = rt->rect().height;
    // Both divisors must be nonzero. With h 200, bro 0.3 and kScroll 1.8, a local y of 15 gives 2
    // * 15 / 60 = 0.5, and the knob moves to 0.5 * 60 / 1.8, about 16.7.
    if (h <= 0 || bro <= 0 || kScroll == 0) return;
    inputVector = {0, std::clamp(2 * local.y / (h * bro), -1.0f, 1.0f)};
    if (ink::Image* knob = joystickImg.get())
        if (ink::RectTransform* k = knob->rectTransform()) k->anchoredPosition = {0, inputVector.y * h * bro / kScroll};
}
