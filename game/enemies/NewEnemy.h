// The charger with its own eyes: ten times a second it looks for the player
// from its feet, charges when it sees the player within its sight and not
// above its height mark, and strikes within reach. Its death pays its full
// experience.
#pragma once

#include "game/enemies/Enemy.h"

class NewEnemy : public Enemy {
public:
    // Configured per instance.
    ink::Ref<ink::Object> Hight;  // spelling kept: content sets it by this name
    float current_Speed = 0;      // spelling kept: content sets it by this name
    float chargeSpeed = 1;
    float minDistanceToAttack = 0;  // not used in play
    float maxDistanceToAttack = 0;
    float VisionX = 0;
    float VisionY = 0;  // not used in play
    // Set when it dies; ends the detector.
    bool Sdoh = false;  // spelling kept: the game's own name

    void onCreate() override;
    void onAreaStay(ink::Collider& other) override;
    void onAreaExit(ink::Collider& other) override;

    virtual void Charge(bool charge);
    ink::Routine PlayerDetector() override;
    ink::Routine Stun() override;
    void Sleep() override;
    void Eating(bool eat) override;
    void Destroy(ink::Vec3 direction) override;

private:
    ink::Ref<ink::Object> own_;
    // The feet, or the figure itself without a ground probe.
    ink::Vec3 probe() const;
    void setEatingFlag(bool eat);
};
