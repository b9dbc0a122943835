// The window's events, read once before each frame. Keys and mouse buttons
// go to Input and focus to the engine; what only the layers above know how
// to use (pointer presses for the interface, a new picture size) goes to the
// listener the program passes in. SDL stays behind this header.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Vec.h"

namespace ink {

// Pointer positions are screen pixels with the origin bottom-left; the mouse
// is pointer -1, fingers count from 0.
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    virtual void pointerDown(Vec2 position, int pointerId) = 0;
    virtual void pointerMove(Vec2 position, int pointerId) = 0;
    virtual void pointerUp(Vec2 position, int pointerId) = 0;
    // Focus went to another window: whatever is held is let go.
    virtual void pointersCancelled() = 0;
    // The picture took a new size, in pixels.
    virtual void pictureResized(Vec2 pixels) = 0;
};

class EventPump {
public:
    // The window SDL knows by `windowId`; 0 (no window) reads nothing.
    explicit EventPump(std::uint32_t windowId) : windowId_(windowId) {}

    // Everything that arrived since the last call; false once the window
    // was asked to close.
    bool pump(WindowEvents& events);

private:
    int fingerSlot(std::int64_t fingerId, bool add);
    Vec2 toScreen(float windowX, float windowY) const;
    Vec2 pictureSize() const;

    std::uint32_t windowId_;
    // SDL finger ids are large numbers; the interface sees small ones.
    std::vector<std::int64_t> fingers_;
};

}  // namespace ink
