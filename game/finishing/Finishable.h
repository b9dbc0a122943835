// What the finishing system needs of the enemies it stuns and finishes. The
// enemies call the finishing system; it calls back only through this, so it
// never needs the enemies' own code (the enemies are above it).
#pragma once

#include <optional>

#include "engine/scene/Component.h"
#include "game/core/EnemyTypes.h"

namespace ink {
class Animator;
class Object;
}  // namespace ink

class Finishable : public ink::Component {
public:
    // A dead victim holds no place among the stunned and is not woken.
    virtual bool isDead() const = 0;
    // The kind, which picks the moves that fit.
    virtual Wrag GetEnemyType() const = 0;
    // A move cuts every stun short and wakes everyone when it is over.
    virtual void CancelStun() = 0;
    virtual void WakeUp() = 0;

    // The victim's own body in a move. Its parts are held for the clip (in
    // the world again, kinematic), the others asleep while it plays; a
    // victim with no such body does nothing here.
    virtual void holdForMove() {}
    virtual void sleepForMove() {}
    // Turned to face the player; which way it faces, when it has a side.
    virtual void flipForMove() {}
    virtual std::optional<bool> facingRightForMove() const { return std::nullopt; }
    // The animator the move's clip plays on.
    virtual ink::Animator* moveAnimator() const;
    // What the close-up frames of it (an enemy's hip); none, its object.
    virtual ink::Object* framedBody() const { return nullptr; }
    // Drawn over the fight while the move plays.
    virtual void MoveToFinishingLayer() {}
};
