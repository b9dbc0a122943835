// Pointer input for interface elements: press, drag and release, from the
// mouse or from touch, with a pointer id so several fingers can act at once.
#pragma once

#include "engine/math/Vec.h"

namespace ink {

struct PointerEvent {
    Vec2 position;      // screen pixels, origin bottom-left
    int pointerId = 0;  // the mouse is -1; fingers count from 0
    // Where this pointer went down, screen pixels.
    Vec2 pressPosition;
};

// Components that take pointer input inherit this as well as Component.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerDrag(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    // A scrolling area: a press on a control inside it that then moves
    // further than a tap would becomes this area's drag (the control hears
    // its release off itself, so it does not click), and a list of buttons
    // can be dragged by its buttons.
    virtual bool scrollsContents() const { return false; }
};

}  // namespace ink
