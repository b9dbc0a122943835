// A horizontal scrollbar: a handle of `size` (a fraction of the track)
// whose position is the value, 0 at the left end and 1 at the right.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/UiAction.h"

namespace ink {

class RectTransform;

class Scrollbar : public Component, public PointerHandler {
public:
    bool interactable = true;
    float size = 0.2f;
    // 0: continuous; n > 1: the value snaps to n evenly spaced stops.
    int numberOfSteps = 0;
    Ref<RectTransform> handle;
    std::vector<UiAction> onValueChanged;
    std::vector<std::function<void(float)>> changed;

    float value() const { return value_; }
    void setValue(float v);

    void onFirstRun() override { refresh(); }
    void onPointerDown(const PointerEvent& e) override;
    void onPointerDrag(const PointerEvent& e) override;

private:
    void refresh();
    float value_ = 0;
    // Where on the handle the pointer holds it, so a drag does not jump.
    float grabOffset_ = 0;
};

}  // namespace ink
