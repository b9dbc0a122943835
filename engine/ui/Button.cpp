#include "engine/ui/Button.h"

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/RectTransform.h"

namespace ink {

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    runActions(onClick, OpArg{});
    if (clicked.empty()) return;
    // A callback that clicks this button again gets a copy of its own.
    if (clicking_) {
        const auto callbacks = clicked;
        for (const auto& f : callbacks) f();
        return;
    }
    clicking_ = true;
    running_.assign(clicked.begin(), clicked.end());
    for (const auto& f : running_) f();
    running_.clear();
    clicking_ = false;
}

void Button::onPointerDown(const PointerEvent& e) {
    if (interactable) pressedBy_ = e.pointerId;
}

void Button::onPointerUp(const PointerEvent& e) {
    if (pressedBy_ != e.pointerId) return;
    pressedBy_ = kNone;
    const RectTransform* rt = object().get<RectTransform>();
    Vec2 local;
    // A press that slides off the button before it lets go is no click.
    if (rt && rt->screenPointToLocal(e.position, local) && !rt->rect().contains(local)) return;
    click();
}

INK_COMPONENT(Button) {
    c.field("interactable", &Button::interactable);
    c.field("onClick", &Button::onClick);
}

}  // namespace ink
