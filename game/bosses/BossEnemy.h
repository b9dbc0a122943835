// The complete melee boss: it walks at the player, charges once it sees the
// player, bites at medium range and kicks at short range, striking through
// its weapon collider. Its clips call the strike, the shakes and the
// sounds; the detector steers it only through `direcionX` and the
// controller's bools "Charge", "Eating" (the bite) and "Foot" (the kick).
#pragma once

#include <vector>

#include "engine/scene/Handle.h"
#include "game/bosses/Boss.h"

namespace ink {
class AudioClip;
class Template;
class VirtualCamera;
}  // namespace ink

class BossWeapon;

class BossEnemy : public Boss {
public:
    // Configured per template.
    // While set a stunning attack cannot stun the boss; its last points
    // clear it.
    bool unstoppable = false;
    ink::Ref<ink::Object> EffectTransform;
    // The boss attacks only while the player is no higher than this marker.
    ink::Ref<ink::Object> Hight;  // spelling kept: content sets it by this name
    float current_Speed = 4;
    // Speed factor while charging.
    float chargeSpeed = 1;
    // Kick range, and bite range (the player counts as in reach within it).
    float minDistanceToAttack = 1.2f;
    float maxDistanceToAttack = 2.5f;
    std::vector<ink::AudioClip*> punchSouds;  // spelling kept: content sets it by this name
    // Detector period, in real seconds, and the hesitation before the boss
    // turns or sets off, in game seconds.
    float Delay = 0.1f;
    float RotateDelay = 0.4f;
    // The collider the boss strikes with; without one every strike lands.
    ink::Ref<BossWeapon> bW;

    // Taken at creation.
    ink::Ref<ink::VirtualCamera> camNoise;
    ink::Ref<ink::Object> _thisTransform;

    // Run-time state.
    float MaxHP = 0;
    bool Sdoh = false;  // dead; stops the detector
    // The weapon collider touched the player since the last strike.
    bool weaponCollision = false;

    // Its sight reaches further than a boss's by default.
    BossEnemy() { VisionX = 12; }

    void onCreate() override;
    void onFirstRun() override;
    // Off: the reach area does not drive this boss; its detector does.
    void onAreaStay(ink::Collider&) override {}
    void onAreaExit(ink::Collider&) override {}

    // Not scaled by the map: a boss's strength is its template's.
    void Increeser() override {}
    void Attack() override;
    ink::Routine PlayerDetector() override;
    void Eating(bool) override {}
    ink::Routine Stun() override;
    void Sleep() override;
    void Destroy(ink::Vec3 direction) override;

    // Called by the boss's clips.
    void WeaponAttack(bool wc);
    void CameraShakeOn(float time);
    void CameraShakeOff();
    void PlayPunchSouds();  // spelling kept: clips call it by this name
    void Effect(ink::Template* ps);
    void AnimRotate();
    void Charge(bool charge);

    // Run by name after the death.
    void RaiseLevelCompleted();

protected:
    void TakeWeaponHit(ink::Object& weapon, ink::Vec3 p) override;
    bool diesInKillZone() const override { return false; }

private:
    // The player is behind the boss, the way it does not face.
    bool playerBehind() const;
    float distanceToPlayer() const;
};

// On the collider of a boss's weapon: tells its boss when the player is
// within the blow.
class BossWeapon : public ink::Component {
public:
    // Configured: the boss that wields the weapon.
    ink::Ref<BossEnemy> bE;

    void onCollisionEnter(const ink::Collision& collision) override;
    // A weapon collider made a trigger (so that it never shoves the player)
    // reports the player standing in it for as long as it does.
    void onAreaEnter(ink::Collider& other) override;
    void onAreaStay(ink::Collider& other) override;

private:
    void touched(const ink::Object& other);
};
