/*
 * Keeps the quantity chosen for one potion and redraws it with the total price after each change.
 * Active selectors enter themselves in a list shared across the scene, where GetHandler looks one
 * up by its potion.
 */
#include "game/items/BottleBuyHandler.h"

#include <algorithm>
#include <string>

#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"
#include "game/items/Item.h"
#include "game/items/SlotItemReferenceHolder.h"

INK_COMPONENT(BottleBuyHandler) {
    c.field("txtCountBottle", &BottleBuyHandler::txtCountBottle);
    c.op("AddBottle", &BottleBuyHandler::AddBottle);
    c.op("SubBottle", &BottleBuyHandler::SubBottle);
}

void BottleBuyHandler::onActivate() {
    buyHandlers.emplace_back(this);
    refreshView();
}

void BottleBuyHandler::onDeactivate() {
    // References whose selector no longer exists are dropped in the same pass.
    std::erase_if(buyHandlers.value(), [this](const ink::Ref<BottleBuyHandler>& h) { return !h || h.get() == this; });
}

BottleBuyHandler* BottleBuyHandler::GetHandler(const Items::Bottle* bottle) {
    for (const auto& h : buyHandlers)
        if (BottleBuyHandler* handler = h.get(); handler && handler->bottle == bottle) return handler;
    return nullptr;
}

void BottleBuyHandler::AddBottle() {
    count += 1;
    refreshView();
}

void BottleBuyHandler::SubBottle() {
    if (count > 1) count -= 1;
    refreshView();
}

void BottleBuyHandler::Reset() {
    count = 1;
    refreshView();
}

void BottleBuyHandler::refreshView() {
    // Widened before multiplying: item files allow prices up to 1e9, and three of those would
    // overflow a 32-bit int.
    if (SlotItemReferenceHolder* s = sirh.get(); s && bottle)
        if (ink::Text* p = s->price.get()) p->text = std::to_string(static_cast<long long>(bottle->price) * count);
    if (ink::Text* t = txtCountBottle.get()) t->text = std::to_string(count);
}
