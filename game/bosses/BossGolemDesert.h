// The desert golem: a boss that lies buried in the sand when its map starts
// and rises 2.1 s later. It chooses among three attacks by the player's
// distance (a punch up close, a sand wave a little further, boulders
// thrown from afar) and frames itself and the player with the camera while
// the player is near. A player standing higher than its height marker is
// out of its reach. Like every boss its last points go only to a finishing
// move, and its death completes the level.
//
// The detector only sets the controller's bools "Boulder Attack", "Far
// Attack" and "Near Attack"; the controller picks among them, and the clips
// throw the boulders (SpawnBoulder), show the sand wave and call the
// shakes and sounds of Boss.
#pragma once

#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"
#include "game/bosses/Boss.h"

namespace ink {
class Template;
}

class BossGolemDesert : public Boss {
public:
    // Configured per template.
    ink::Template* boulder = nullptr;
    // Where boulders appear, and the rotation they get.
    ink::Ref<ink::Object> positionBoulder;
    // Mirrored (local scale x of 1 or -1) to face the golem's way.
    ink::Ref<ink::Object> effectSandWave;
    // A boulder's damage, in percent of the player's health.
    float damageBoulderByPercentPlayerHp = 50;
    // While set (by the clips) the near and far attacks do not start and
    // the boulder throw is not called off.
    bool isBoulderAttack = false;
    // Game seconds of hesitation before the golem moves or turns.
    float RotateDelay = 0.4f;

    // Run-time state.
    bool rised = false;
    float damageBoulder = 0;
    bool isAlive = true;

    static constexpr float kRiseAfter = 2.1f;
    // The camera frames the golem with the player within this many times
    // the golem's sight.
    static constexpr float kFramingReach = 1.3f;

    BossGolemDesert();

    void onWarm() override;
    void onCreate() override;
    void onFirstRun() override;
    void onFrame() override;
    // The detector steers the golem; the reach area does not.
    void onAreaStay(ink::Collider&) override {}
    void onAreaExit(ink::Collider&) override {}

    // Not scaled by the map or the endless waves' strength.
    void Increeser() override {}
    ink::Routine PlayerDetector() override;
    void Eating(bool) override {}
    ink::Routine Stun() override;
    // Asleep (stunned, another's finishing move, the player's death) the
    // golem starts no attack.
    void Sleep() override;
    void Destroy(ink::Vec3 direction) override;

    void Rise();
    // Called by the boulder-throw clip.
    void SpawnBoulder();
    // Run by name a second after the death.
    void LevelCompleted();

    // The distance that chooses the attack: from the player to the ground
    // check (the golem's feet).
    float DistanceToPlayer() const;

protected:
    void TakeWeaponHit(ink::Object& weapon, ink::Vec3 p) override;
    bool diesInKillZone() const override { return false; }

private:
    ink::Routine StartGolem();
    // The player is behind the golem, the way it does not face.
    bool playerBehind() const;
    // Walking or turning towards the player: -1 or 1 (player level counts
    // as right).
    float towardPlayer() const;
    void faceSandWave(float sign);
    // The colliders and the physics simulation of the root, on or off.
    void setSolid(bool solid);
};
