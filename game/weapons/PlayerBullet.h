// A projectile of the player: it hits with its own base damage, with no
// upgrade bonus, and keeps its collider as configured.
#pragma once

#include "game/weapons/Weapon.h"

class PlayerBullet : public Weapon {
public:
    void onCreate() override {}
    void onFirstRun() override { damage = weaponDamage; }
};
