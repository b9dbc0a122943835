// A vertical drag knob beside the shop's grid: the knob follows the finger
// along its track within a part of the track's height and stays where it
// is let go.
#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Pointer.h"

namespace ink {
class Image;
}  // namespace ink

class ScrollShop : public ink::Component, public ink::PointerHandler {
public:
    ink::Ref<ink::Image> arrowsImg;    // the track: this object's image
    ink::Ref<ink::Image> joystickImg;  // the knob: the first child's image
    ink::Vec2 inputVector{0, 0};       // y in [-1, 1]
    float kScroll = 1.8f;
    float bro = 0.3f;  // the part of the track's height the knob travels

    void onFirstRun() override;
    void onPointerDown(const ink::PointerEvent& e) override { onPointerDrag(e); }
    void onPointerDrag(const ink::PointerEvent& e) override;
    void onPointerUp(const ink::PointerEvent&) override { inputVector = {0, 0}; }
};

// The shop's grid dragged by a finger, on a slot or between them: the rows
// follow it a whole row at a time.
class ShopGridDrag : public ink::Component, public ink::PointerHandler {
public:
    void onPointerDown(const ink::PointerEvent& e) override;
    void onPointerDrag(const ink::PointerEvent& e) override;
    bool scrollsContents() const override { return true; }

private:
    // The finger's height, canvas units, where the grid last turned a row.
    float anchorY_ = 0;
};
