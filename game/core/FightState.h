// What the fight's subsystems share across their layers, as parts of the
// game session: the finishing system's game-wide values (read by the blades
// and the player's input below and above it), the endless wave count (read
// by the enemies it scales), and the battleground's power. The owners' names
// for them (FinishingSystem::globalEpic, InfinitySpawnerController::
// currentWave, Battleground::globalPower) are accessors into these.
#pragma once

#include "game/core/GameSession.h"

namespace FightState {

struct Program {
    static constexpr ink::Lifetime lifetime = ink::Lifetime::Program;
    int ragePoint = 0;
    bool enableStunningAttack = false;
    // A finishing move is playing: the player's own walking stands still.
    bool globalEpic = false;
    // Moves played to their end since the run began.
    int finishedMoves = 0;
    // The endless map's wave, and the waves passed on it.
    int currentWave = 1;
    int countPassedWave = 0;
};

struct Scene {
    static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
    // The strength every enemy of the battleground is scaled by.
    float globalPower = 1;
};

inline Program& program() { return ink::session().part<Program>(); }
inline Scene& scene() { return ink::session().part<Scene>(); }

}  // namespace FightState
