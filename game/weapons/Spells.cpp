/*
 * Adds an optional second collider to the weapon and decides, from whether either collider is on,
 * if the current cast stuns.
 */
#include "game/weapons/Spells.h"

#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/core/FightState.h"

INK_COMPONENT(Spells) {
    c.base<Weapon>();
    c.field("coll2", &Spells::coll2);
}

void Spells::onCreate() {
    Weapon::onCreate();
    if (!coll2) return;
    coll2 = object().getInChildren<ink::EdgeCollider>(true);
    if (ink::EdgeCollider* e = coll2.get()) e->setEnabled(false);
}

bool Spells::armed() const {
    const ink::Collider* own = coll.get();
    const ink::EdgeCollider* second = coll2.get();
    return (own && own->enabled()) || (second && second->enabled());
}

// Once set, the stun holds while the spell stays armed, even if enableStunningAttack turns false;
// here only disarming clears it.
void Spells::CheckStunning() {
    if (!armed())
        stunningAttack = false;
    else if (FightState::program().enableStunningAttack)
        stunningAttack = true;
}
