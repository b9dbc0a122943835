// A horizontal slider: pressing or dragging along it sets the value.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/UiAction.h"

namespace ink {

class Image;
class RectTransform;

class Slider : public Component, public PointerHandler {
public:
    bool interactable = true;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    // Shows the value: the fill's fill amount, the handle's anchors.
    Ref<Image> fill;
    Ref<RectTransform> handle;
    // Called with the new value whenever it changes.
    std::vector<UiAction> onValueChanged;
    std::vector<std::function<void(float)>> changed;

    float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); tells listeners on a change.
    void setValue(float v);
    // Sets it without telling anyone (restoring a saved setting).
    void setValueWithoutNotify(float v);
    float normalizedValue() const;

    void onFirstRun() override { refresh(); }
    void onPointerDown(const PointerEvent& e) override { onPointerDrag(e); }
    void onPointerDrag(const PointerEvent& e) override;

    // Configured start value.
    float initialValue = 0;
    void onCreate() override { setValueWithoutNotify(initialValue); }

private:
    float clampValue(float v) const;
    void refresh();
    float value_ = 0;
};

}  // namespace ink
