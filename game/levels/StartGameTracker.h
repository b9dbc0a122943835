// A full-screen touch area under the HUD's controls: the first press of the
// level raises StartGame, and the tracker removes itself, so only the first
// one counts. A press on a control goes to the control, not to this area
// beneath it, and counts all the same; so do the keys, which press the
// controls. The hint under the tracker ("Hint") shows until then.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"

class StartGameTracker : public ink::Component, public ink::PointerHandler {
public:
    void onFirstRun() override;
    void onFrame() override;
    void onPointerDown(const ink::PointerEvent& e) override;
    // The first touch, from a player who does not use the screen (the bot).
    void start();

private:
    std::uint64_t pressesBefore_ = 0;
    bool started_ = false;
};
