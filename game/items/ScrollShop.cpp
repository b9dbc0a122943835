/*
 * Turns finger drags into shop scrolling in two ways. ShopGridDrag calls ShopManager::ScrollRows
 * itself, while ScrollShop only keeps the knob's position in inputVector, which
 * ShopManager::onFrame reads.
 */
#include "game/items/ScrollShop.h"

#include <algorithm>

#include "engine/content/Template.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/items/ShopManager.h"

INK_COMPONENT(ShopGridDrag) {}

void ShopGridDrag::onPointerDown(const ink::PointerEvent& e) {
    // The scale is kept above zero so the division holds even with a scale of 0.
    anchorY_ = e.position.y / std::max(ink::RectTransform::canvasScale, 1e-6f);
}

void ShopGridDrag::onPointerDrag(const ink::PointerEvent& e) {
    ShopManager* shop = ShopManager::instance.get();
    if (!shop || !shop->rowItems) return;
    const float rowHeight = shop->rowItems->root().get<ink::RectTransform>()->sizeDelta.y;
    if (rowHeight <= 0) return;
    // Each turned row moves the anchor by one row height. With rows 100 high, a finger 160 above
    // the anchor turns two rows and leaves the anchor 40 ahead. At either end ScrollRows returns
    // false, which ends the loop.
    const float y = e.position.y / std::max(ink::RectTransform::canvasScale, 1e-6f);
    // A finger moving up brings the rows below into view.
    while (y - anchorY_ >= rowHeight * 0.5f && shop->ScrollRows(1)) anchorY_ += rowHeight;
    while (anchorY_ - y >= rowHeight * 0.5f && shop->ScrollRows(-1)) anchorY_ -= rowHeight;
}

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
    if (h <= 0 || bro <= 0 || kScroll == 0) return;
    // With a track 200 high and bro 0.3, a local y of 15 gives 30 / 60 = 0.5.
    inputVector = {0, std::clamp(2 * local.y / (h * bro), -1.0f, 1.0f)};
    if (ink::Image* knob = joystickImg.get())
        if (ink::RectTransform* k = knob->rectTransform()) k->anchoredPosition = {0, inputVector.y * h * bro / kScroll};
}
