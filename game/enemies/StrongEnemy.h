// The charger: runs at the player from the moment the player enters its
// trigger area until the player is within reach, strikes there, and walks
// again once the player has left. Its flames go out when it dies.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/enemies/FlameSet.h"

namespace ink {
class Animator;
}

class StrongEnemy : public Enemy {
public:
    FlameSet flames;
    // The walking speed after first run; the base of the charge.
    float current_Speed = 0;  // spelling kept: the game's own name

    void onCreate() override;
    void onFirstRun() override;
    void onPhysicsStep() override;
    void onAreaEnter(ink::Collider& other) override;
    void onAreaStay(ink::Collider& other) override;
    void onAreaExit(ink::Collider& other) override;

    virtual void Charge(bool charge);
    void Sleep() override;
    void Destroy(ink::Vec3 direction) override;

protected:
    // The charge rules hear the living, awake, unstunned figure only, and
    // only the player's own object.
    bool hearsPlayer(const ink::Collider& other) const;
    void clearChargeFlag();
    // The figure's controller, when it has the charge: a finishing move
    // plays the victim on a controller of its own, which has none.
    ink::Animator* chargeAnimator() const;
    // The speed a charge sets, or nothing before the walking speed is taken:
    // a player already in the area at creation would otherwise make the
    // charge speed the walking speed for good.
    void setSpeed(float chargeSpeed);

private:
    bool speedTaken_ = false;
};
