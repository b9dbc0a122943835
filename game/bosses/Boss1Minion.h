// A boss's minion: a plain enemy that the player's blows hurt and kill, but
// that is never stunned and never finished, and that falls asleep when the
// level is completed.
#pragma once

#include "game/enemies/Enemy.h"

class Boss1Minion : public Enemy {
public:
    void LevelEnd() override;

protected:
    void TakeWeaponHit(ink::Object& weapon, ink::Vec3 p) override;
    bool diesInKillZone() const override { return false; }
};
