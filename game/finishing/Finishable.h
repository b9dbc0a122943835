// What the finishing system needs of the enemies it stuns and finishes. The
// enemies call the finishing system; it calls back only through this, so it
// never needs the enemies' own code.
#pragma once

#include "engine/scene/Component.h"
#include "game/enemies/EnemyTypes.h"

class Finishable : public ink::Component {
public:
    // A dead victim holds no place among the stunned and is not woken.
    virtual bool isDead() const = 0;
    // The kind, which picks the moves that fit.
    virtual Wrag GetEnemyType() const = 0;
    // A move cuts every stun short and wakes everyone when it is over.
    virtual void CancelStun() = 0;
    virtual void WakeUp() = 0;
};
