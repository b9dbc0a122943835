// Hands the on-screen joystick's value to the player every frame, and the
// jump button's press.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

class Player;

class PlayerInput : public ink::Component {
public:
    ink::Ref<Player> player;

    void onCreate() override;
    void onFrame() override;

    // Wired to the on-screen jump button.
    void Jumping();
    float MovingController() const;
};
