// Small scene pieces kept with the spells: a rock drifting across the sky
// and wrapping round, a short-lived explosion object, and a logger of
// presses used while tuning the dynamite effect.
#pragma once

#include "engine/scene/Component.h"

class AirRock : public ink::Component {
public:
    // Configured: metres per second, and -1 for leftwards, 1 for rightwards.
    float speed = 10;
    int direction = -1;

    // The rock leaves the sky at |x| > 90 and comes back on the other side.
    static constexpr float kEdge = 90;

    void onPhysicsStep() override;
};

class ExplosionScript : public ink::Component {
public:
    // Configured, and read by nothing: the blast's damage is its weapon's.
    float damge = 1;  // spelling kept: content sets it by this name

    static constexpr float kLifetime = 0.1f;  // game seconds

    void onFirstRun() override;
};

class DinamitExplosion : public ink::Component {  // spelling kept: the game's own name
public:
    void onFrame() override;
};
