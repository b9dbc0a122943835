// A ranger's gun and its one projectile. The gun arms the projectile with
// the shot's damage; the projectile hurts the player once per shot, and its
// flight belongs to the ranger's animations.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

class EnemyBullet;

class NewGun : public ink::Component {
public:
    // Configured: the gun's projectile.
    ink::Ref<EnemyBullet> bullet;

    void Shot(float damage);
    void WeaponDestrouy();  // spelling kept: the game's own name
};
