// A burning soldier: the base enemy whose flames go out as it dies.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/enemies/FlameSet.h"

class EnemyFlames : public Enemy {
public:
    FlameSet flames;

    void onCreate() override;
    void Destroy(ink::Vec3 direction) override;
};
