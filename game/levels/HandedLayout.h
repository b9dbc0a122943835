// The HUD's controls for either hand: with the left-handed comfort choice
// the named controls are mirrored across the screen (the joystick under
// the right thumb, the buttons under the left), and mirrored back when the
// choice is dropped: on the next frame the HUD is shown.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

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

private:
    struct Placed {
        ink::Ref<ink::RectTransform> rect;
        ink::Vec2 anchorMin, anchorMax, pivot, anchoredPosition;
    };
    void place(bool left);

    std::vector<Placed> placed_;
    bool left_ = false;
};
