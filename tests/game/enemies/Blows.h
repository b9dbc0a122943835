// Counts the blows that reach the player while it is active: the shipped
// fight tests put one on the scene's event system.
#pragma once

#include "engine/scene/Component.h"
#include "game/core/EventSystem.h"

class Blows : public ink::Component {
public:
    int count = 0;
    void onActivate() override { EventSystem::StartListening(EventKey::DamageOnPlayer, this, &Blows::Blow); }
    void onDeactivate() override { EventSystem::StopListening(EventKey::DamageOnPlayer, this, &Blows::Blow); }
    void Blow(float) { ++count; }
};
