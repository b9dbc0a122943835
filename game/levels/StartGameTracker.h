// A full-screen touch area under the HUD's controls: the first press of the
// level (a touch, a click, or a key the HUD turns into a press) raises
// StartGame, and the tracker removes itself, so only the first one counts.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"

class StartGameTracker : public ink::Component, public ink::PointerHandler {
public:
    void onPointerDown(const ink::PointerEvent& e) override;
    void onFrame() override;

private:
    void start();
    bool started_ = false;
};
