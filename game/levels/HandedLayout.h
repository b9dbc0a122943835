// The HUD's controls for either hand: with the left-handed comfort choice
// the named controls are mirrored across the screen (the joystick under
// the right thumb, the buttons under the left), and mirrored back when the
// choice is dropped: on the next frame the HUD is shown. The player's own
// layout for that hand (moved and resized controls) is laid on top of the
// mirrored places, so each hand keeps a layout of its own.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/Comfort.h"

namespace ink {
class RectTransform;
}

class HandedLayout : public ink::Component {
public:
    // Configured: the controls to mirror, by object name under this one.
    std::vector<std::string> controls;

    void onFirstRun() override;
    // The HUD is hidden under the pause panel, where the choice is made.
    void onActivate() override;
    void onFrame() override;

    // A control is never smaller than a thumb, canvas units.
    static constexpr float kMinControlSize = 100;

    // Places the controls for the hand in force with `layout` over them
    // (the layout editor's preview) and returns the layout as it was
    // applied: each control clamped to thumb size and wholly on screen.
    Comfort::ControlLayout preview(const Comfort::ControlLayout& layout);
    // The controls in the order configured (missing ones left out).
    std::vector<ink::RectTransform*> controlRects() const;
    // Puts the stored layout back (the editor closed without keeping).
    void restore() { place(Comfort::leftHanded); }

private:
    struct Placed {
        ink::Ref<ink::RectTransform> rect;
        ink::Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        std::string name;
    };
    void place(bool left);
    Comfort::ControlLayout place(bool left, const Comfort::ControlLayout& layout);

    std::vector<Placed> placed_;
    bool left_ = false;
    int revision_ = -1;
};
