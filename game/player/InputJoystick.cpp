/*
 * Turns a touch on the base image into the value getHorizontal hands out. A press goes through the
 * drag code, so it steers at once, while release and activation share one way back to zero.
 */
#include "game/player/InputJoystick.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EffectsHelper.h"

using namespace ink;

float InputJoystick::getHorizontal() {
    InputJoystick* j = instance.get();
    return j ? j->inputVector.x : 0.0f;
}

void InputJoystick::onFirstRun() {
    arrowsImg = object().get<Image>();
    if (Object* handle = object().child(0)) joystickImg = handle->get<Image>();
    instance = this;
}

void InputJoystick::onActivate() { returnHandle(); }

void InputJoystick::returnHandle() {
    inputVector = {0, 0};
    // The value is zeroed before this test, so letting go stops the walk even without a handle
    // image.
    if (!joystickImg) return;
    executableEffect = EffectsHelper::Move(joystickImg.get(), {0, 0, 0}, 0.1f);
}

void InputJoystick::onPointerDown(const PointerEvent& e) {
    onPointerDrag(e);
    // The glide home may still be running and would pull the handle away from the finger.
    EffectsHelper::BreakEffect(executableEffect);
}

void InputJoystick::onPointerDrag(const PointerEvent& e) {
    Image* base = arrowsImg.get();
    RectTransform* rt = base ? base->rectTransform() : nullptr;
    if (!rt) return;
    const float w = rt->rect().width;
    Vec2 local;
    // A base of no width has no scale to measure the drag against.
    if (!(w > 0) || !rt->screenPointToLocal(e.position, local)) return;
    // Full deflection lies at r / 2: for w = 200, r is 60, a local x of 15 gives 0.5, and 30 or
    // more gives 1 with the handle at 33.3.
    const float r = 0.3f * w;
    const float x = std::clamp(local.x / r * 2, -1.0f, 1.0f);
    inputVector = {x, 0};
    if (Image* handle = joystickImg.get())
        if (RectTransform* hr = handle->rectTransform()) hr->anchoredPosition = {r / 1.8f * x, 0};
}

void InputJoystick::onPointerUp(const PointerEvent&) { returnHandle(); }

INK_COMPONENT(InputJoystick) {}
