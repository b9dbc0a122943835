// The on-screen joystick: a base image whose first child is the handle.
// Pressing and dragging sets a horizontal stick value in [-1, 1]; letting go
// zeroes it and glides the handle home.
#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Pointer.h"
#include "game/core/GameSession.h"

namespace ink {
class Image;
}

class InputJoystick : public ink::Component, public ink::PointerHandler {
public:
    ink::Ref<ink::Image> arrowsImg;
    ink::Ref<ink::Image> joystickImg;
    ink::Vec2 inputVector;
    ink::RoutineHandle executableEffect;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<InputJoystick> instance{};
    };
    // The joystick, registered when first run.
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};
    // The stick value; 0 while no joystick has registered.
    static float getHorizontal();

    void onFirstRun() override;
    void onActivate() override;

    void onPointerDown(const ink::PointerEvent& e) override;
    void onPointerDrag(const ink::PointerEvent& e) override;
    void onPointerUp(const ink::PointerEvent& e) override;

private:
    void returnHandle();
};
