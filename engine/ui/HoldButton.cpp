/*
 * Keeps the ids of the pointers holding the control, running the down actions when the first id
 * arrives and the up actions when the last one goes.
 */
#include "engine/ui/HoldButton.h"

#include <algorithm>

#include "engine/scene/Registry.h"

namespace ink {

void HoldButton::onPointerDown(const PointerEvent& e) {
    // Only presses check interactable, so a hold that began earlier still gets its release.
    if (!interactable || std::find(pointers_.begin(), pointers_.end(), e.pointerId) != pointers_.end()) return;
    pointers_.push_back(e.pointerId);
    if (pointers_.size() > 1) return;
    runActions(onDown, OpArg{});
    const auto callbacks = downCallbacks;
    for (const auto& f : callbacks) f();
}

void HoldButton::onPointerUp(const PointerEvent& e) {
    auto it = std::find(pointers_.begin(), pointers_.end(), e.pointerId);
    if (it == pointers_.end()) return;
    pointers_.erase(it);
    if (pointers_.empty()) release();
}

void HoldButton::onDeactivate() {
    if (pointers_.empty()) return;
    // Emptied before release, so held() is already false in the callbacks.
    pointers_.clear();
    release();
}

void HoldButton::release() {
    runActions(onUp, OpArg{});
    const auto callbacks = upCallbacks;
    for (const auto& f : callbacks) f();
}

INK_COMPONENT(HoldButton) {
    c.field("interactable", &HoldButton::interactable);
    c.field("onDown", &HoldButton::onDown);
    c.field("onUp", &HoldButton::onUp);
}

}  // namespace ink
