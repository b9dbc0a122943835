/*
 * Slides its object sideways while an arrow key is held, in dev runs only.
 */
#include "game/cameras/CameraMovement.h"

#include "engine/platform/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"

void CameraMovement::onFrame() {
    if (!ink::Engine::current().config().dev) return;
    const float dt = ink::clock().deltaTime();
    // With both keys held the two steps cancel out.
    if (ink::Input::key(ink::Key::Left)) transform().translate({-10 * dt, 0, 0});
    if (ink::Input::key(ink::Key::Right)) transform().translate({10 * dt, 0, 0});
}

INK_COMPONENT(CameraMovement) {}
