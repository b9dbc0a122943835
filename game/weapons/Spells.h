// A spell object of the player: a weapon the cast animation switches on.
// Its hits go through the enemies' own hit rules exactly as the blade's
// do (once per swing, stunning while the rage meter is full), so a cast
// clip calls DamageReset at its start to make each cast a new swing.
//
// Besides the own collider a spell may carry a second, edge-shaped one
// (`coll2`), a sweep's trailing line; the clip switches both.
#pragma once

#include "engine/scene/Handle.h"
#include "game/weapons/Weapon.h"

namespace ink {
class EdgeCollider;
}  // namespace ink

class Spells : public Weapon {
public:
    // Configured as any edge collider of the spell: at creation it is
    // replaced by the first edge collider on the object or below it, which
    // starts switched off like the own collider.
    ink::Ref<ink::EdgeCollider> coll2;

    void onCreate() override;
    // The clip switches the colliders during the frame's animation and the
    // next physics step may already register a hit, so the stun is decided
    // at every step as well as every frame (as the blade does).
    void onPhysicsStep() override { CheckStunning(); }
    void onFrame() override { CheckStunning(); }

    // A spell at rest never carries a stun into its next cast; an armed one
    // stuns whenever the rage meter is full.
    virtual void CheckStunning();

    // Whether any of the spell's damaging colliders is on.
    bool armed() const;
};
