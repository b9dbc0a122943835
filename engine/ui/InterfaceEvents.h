// The window's pointer and size events as the interface takes them: presses,
// drags and releases routed to controls by Pointers, and the canvas fitted
// to the picture. The program hands one to the platform's event pump.
#pragma once

#include "engine/platform/EventPump.h"

namespace ink {

class InterfaceEvents final : public WindowEvents {
public:
    void pointerDown(Vec2 position, int pointerId) override;
    void pointerMove(Vec2 position, int pointerId) override;
    void pointerUp(Vec2 position, int pointerId) override;
    void pointersCancelled() override;
    void pictureResized(Vec2 pixels) override;
};

}  // namespace ink
