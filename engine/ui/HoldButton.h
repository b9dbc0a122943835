// A button that reports being held: down when the first pointer presses it,
// up when the last one lets go (the attack button holds an attack going).
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/UiAction.h"

namespace ink {

class HoldButton : public Component, public PointerHandler {
public:
    bool interactable = true;
    std::vector<UiAction> onDown;
    std::vector<UiAction> onUp;
    std::vector<std::function<void()>> downCallbacks;
    std::vector<std::function<void()>> upCallbacks;

    bool held() const { return !pointers_.empty(); }
    float tint() const { return !interactable ? 0.5f : held() ? 0.75f : 1.0f; }

    void onPointerDown(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    // Letting go of a control that disappears while held.
    void onDeactivate() override;

private:
    void release();
    std::vector<int> pointers_;
};

}  // namespace ink
