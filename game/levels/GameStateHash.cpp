/*
 * Reduces the state of a fight to one number, so that two runs can be compared. gameStateHash
 * feeds a single StateHash with the engine's state, then the object tree through addObject, then
 * the static counters of the level and of the deaths. The order of the add calls is part of the
 * result, so moving, adding or dropping one changes the hash of the same state.
 */
#include "game/levels/GameStateHash.h"

#include "engine/physics/Body.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/StateHash.h"
#include "game/core/Stats.h"
#include "game/enemies/Enemy.h"
#include "game/levels/Map.h"
#include "game/player/Player.h"
#include "game/spawning/PullOfDeath.h"

namespace {

void addVec(ink::StateHash& h, ink::Vec2 v) {
    h.add(v.x);
    h.add(v.y);
}

// Adds an object's name and active flag, then its components, then its children, depth first.
// Components other than the four kinds tested here add nothing, and each one is handled by the
// first branch that fits.
void addObject(ink::StateHash& h, const ink::Object& o) {
    h.add(o.name());
    h.add(o.activeInHierarchy());
    for (const auto& c : o.components()) {
        if (const auto* body = dynamic_cast<const ink::Body*>(c.get())) {
            // The flag goes in for every body, while place and motion follow only for a simulated
            // one. Switching simulation on or off therefore shows in the hash, but a change to an
            // unsimulated body's position does not.
            h.add(body->simulated());
            if (body->simulated()) {
                addVec(h, body->position());
                h.add(body->rotation());
                addVec(h, body->velocity());
                h.add(body->angularVelocity());
            }
        } else if (const auto* p = dynamic_cast<const Player*>(c.get())) {
            h.add(p->currentHealthPoints);
            h.add(p->isDead());
            h.add(p->isStun);
            h.add(p->grounded);
            h.add(p->FacingRight);
            h.add(p->attack);
            h.add(p->AirAttack);
        } else if (const auto* e = dynamic_cast<const Enemy*>(c.get())) {
            h.add(e->isDead());
            h.add(e->isAsleep());
            h.add(e->isStunned);
            h.add(e->facingRight);
            h.add(e->StartHp);
        } else if (const auto* s = dynamic_cast<const Stats*>(c.get())) {
            h.add(s->healtPoint);
        }
    }
    // Inactive children are visited too, so a hidden object still counts with its flag and its
    // values.
    for (std::size_t i = 0; i < o.childCount(); ++i) addObject(h, *o.child(i));
}

}  // namespace

std::uint64_t gameStateHash(ink::Engine& engine) {
    ink::StateHash h;
    ink::hashEngineState(engine, h);
    // Scene order: roots as made, children in order, the same every run.
    for (const auto& root : engine.scene().roots()) addObject(h, *root);
    h.add(static_cast<int>(Map::outcome));
    h.add(Map::expOnMap);
    h.add(Map::coinsOnMap);
    h.add(Map::fearterOnMap);
    h.add(Map::bonus_exp);
    h.add(Map::lvlActive);
    h.add(Map::isFinished);
    h.add(PullOfDeath::DeathForAllTime);
    h.add(PullOfDeath::bodys);
    return h.value();
}
