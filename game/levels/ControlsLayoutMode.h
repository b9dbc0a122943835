// The player's own control layout, edited over the HUD: press a control
// and drag it, make the one last pressed bigger or smaller, reset every
// control to the hand's layout, or keep the layout with Done. Opened from
// the settings screen, which it hides while it works and shows again.
#pragma once

#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Pointer.h"
#include "game/core/Comfort.h"

class HandedLayout;

class ControlsLayoutMode : public ink::Component, public ink::PointerHandler {
public:
    // One press of the bigger or smaller button, as a factor.
    static constexpr float kScaleStep = 1.15f;

    // Set by the opener: the settings panel shown again on Done or Cancel.
    ink::Ref<ink::Object> returnTo;

    void onFirstRun() override;
    void onPointerDown(const ink::PointerEvent& e) override;
    void onPointerDrag(const ink::PointerEvent& e) override;

    void Bigger();
    void Smaller();
    void Reset();
    // Stores the layout as shown and closes.
    void Done();

    // The layout as shown now (clamped), for tests and for Done.
    const Comfort::ControlLayout& layout() const { return working_; }
    // The control a press selected, or empty.
    const std::string& selected() const { return selected_; }

private:
    HandedLayout* hud();
    Comfort::ControlPlace& entry(const std::string& name);
    void show();
    void close();

    ink::Ref<HandedLayout> hud_;
    // The pause panel's buttons, hidden while the controls are laid out.
    ink::Ref<ink::Object> pauseButtons_;
    bool hudWasActive_ = true;
    // The pause panel hides some controls; all are shown while laid out.
    std::vector<std::pair<ink::Ref<ink::Object>, bool>> wasActive_;
    Comfort::ControlLayout working_;
    std::string selected_;
    ink::Vec2 last_{};
};
