/*
 * Passes the joystick's horizontal value to the Player on the same object, as walking speed every
 * frame and as the sideways push of a jump.
 */
#include "game/player/PlayerInput.h"

#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/finishing/FinishingSystem.h"
#include "game/player/InputJoystick.h"
#include "game/player/Player.h"

void PlayerInput::onCreate() { player = object().get<Player>(); }

void PlayerInput::onFrame() {
    const float h = InputJoystick::getHorizontal();
    // While this is set Move is not called at all, not even with 0.
    if (FinishingSystem::globalEpic) return;
    if (Player* p = player.get()) p->Move(h);
}

void PlayerInput::Jumping() {
    if (Player* p = player.get()) p->Jump(InputJoystick::getHorizontal());
}

float PlayerInput::MovingController() const { return InputJoystick::getHorizontal(); }

INK_COMPONENT(PlayerInput) { c.op("Jumping", &PlayerInput::Jumping); }
