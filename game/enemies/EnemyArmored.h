// The armed fighter: its blow hurts only when its weapon touched the player
// during the swing, and its animations make it invulnerable for moments and
// hold it still while it strikes.
#pragma once

#include "game/enemies/Enemy.h"

class EnemyWeapon;

class EnemyArmored : public Enemy {
public:
    // Switched by the figure's animations or per instance.
    bool FreezMomingInAnim = false;  // spelling kept: the clips set it by this name
    // Set by the weapon when it touches the player, cleared by each blow.
    bool weaponCollision = false;
    // The figure's weapon; may be absent.
    ink::Ref<EnemyWeapon> eW;
    bool Immunity = false;

    void onPhysicsStep() override;
    void onFrame() override;

    void Attack() override;
    void Damage(float value) override;
    void Destroy(ink::Vec3 direction) override;
    // Called by the attack clips.
    void WeaponAttack(bool wc);
    void AbsoluteImmunity(int enabled);
};
