// Routes pointer presses to interface elements: the topmost element under
// the pointer gets the press, and the same element gets that pointer's
// drags and its release wherever they happen, so several fingers can each
// hold their own control (the joystick held while a button is tapped).
#pragma once

#include "engine/ui/Pointer.h"

namespace ink {

class Component;
class Object;

class Pointers {
public:
    static void down(const PointerEvent& e);
    static void move(const PointerEvent& e);
    static void up(const PointerEvent& e);
    // Releases every pointer that is down (focus lost).
    static void cancelAll();
    static int pressedCount();

    // The topmost object under a screen point that takes hits (an image
    // with raycastTarget, or an element with a pointer handler), or the
    // topmost modal panel where that lies beneath one; nullptr for none.
    static Object* hitTest(Vec2 screen);
    // The handler that gets a press on `hit`: on it or its nearest
    // ancestor, looking no further out than a modal panel.
    static PointerHandler* handlerFor(Object& hit);
};

}  // namespace ink
