// The officer who grows with the map: after the ordinary scaling his health,
// damage and reach are scaled again by the map's number, and on the endless
// map a weak one doubles with every hundred waves past the first hundred.
#pragma once

#include "game/enemies/Enemy.h"

class EnemyDic : public Enemy {
public:
    void onFirstRun() override;

    // The second scaling for map number n (and endless wave w, when on the
    // endless map); public so the rule can be checked on its own.
    static void ScaleByMap(Stats& stats, float& reach, int n, bool endless, int wave);
};
