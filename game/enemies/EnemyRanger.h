// The gunner: a charger that stands still and shoots while the player is in
// its trigger area but out of reach, and walks otherwise. The shot itself is
// fired by its "Charge" animation through RangetAttack.
#pragma once

#include "game/enemies/StrongEnemy.h"

class NewGun;

class EnemyRanger : public StrongEnemy {
public:
    void onCreate() override;
    void onFirstRun() override;

    void Charge(bool charge) override;
    void Sleep() override;
    void Destroy(ink::Vec3 direction) override;
    // Called by the shooting clip.
    void RangetAttack();  // spelling kept: the clips call it by this name

    float shotDamage() const { return damage; }
    NewGun* gun() const { return weapon.get(); }

private:
    // The figure's damage after scaling, taken at first run.
    float damage = 0;
    // The gun below the figure; may be absent.
    ink::Ref<NewGun> weapon;
};
