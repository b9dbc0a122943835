// A button: a click is a press and a release on the button by the same
// pointer while it is interactable.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/UiAction.h"

namespace ink {

class Button : public Component, public PointerHandler {
public:
    bool interactable = true;
    std::vector<UiAction> onClick;
    // Callbacks added by code, run after the configured actions.
    std::vector<std::function<void()>> clicked;

    void click();
    bool pressed() const { return pressedBy_ != kNone; }
    // Multiplier the drawing applies over the image's own colour: darker
    // while pressed, faded while not interactable.
    float tint() const { return !interactable ? 0.5f : pressed() ? 0.75f : 1.0f; }

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    void onDeactivate() override { pressedBy_ = kNone; }

private:
    static constexpr int kNone = -1000;
    int pressedBy_ = kNone;
    // The callbacks of the click in progress, copied so that a callback may
    // add or remove callbacks; kept so that a click copies into room it has.
    RunState<std::vector<std::function<void()>>> running_;
    RunState<bool> clicking_;
};

}  // namespace ink
