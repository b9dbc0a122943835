// The campaign spawner: spreads the map's enemies, counted by rank, over the
// spawner points below it and releases them onto the battleground one at a
// time, never while the battleground is full. The queue of enemies not yet
// created is what the level's clear check reads.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/EnemyTypes.h"
#include "game/core/GameSession.h"

namespace ink {
class Object;
class Template;
}  // namespace ink

// One spawner point: makes copies of one enemy kind.
class NewSpawner : public ink::Component {
public:
    // Configured: the kind this point produces.
    Wrag enanies = Wrag::Enemy1;  // spelling kept: content sets it by this name

    // Loaded at creation from "Enemies/<kind>"; null when there is none.
    ink::Template* enemy = nullptr;
    // Enemies this point still has to create; assigned by the controller.
    int count_enemy = 0;
    // The battleground, the parent of every created enemy.
    ink::Ref<ink::Object> forge_instanse;  // spelling kept: the game's own name

    void onCreate() override;
    void onFirstRun() override;

    // The rank of this point's template, or false when it has none.
    bool templateRank(Rank& out) const;
    // One enemy at the point's place, under the battleground.
    void Spawn();
};

class NewSpawnerController : public ink::Component {
public:
    // Configured: enemies of each rank, and the cap on live enemies.
    std::vector<EnemyCluster> EnamyRanked;  // spelling kept: content sets it by this name
    int MaxEnemyOneTime = 0;

    // The game names it _Battleground; a leading underscore and a capital
    // are kept for the compiler in C++.
    ink::Ref<ink::Object> battleground;
    int SpawnerCount = 0;
    int TotalEnemiesForMap = 0;
    std::vector<ink::Ref<NewSpawner>> Spawners;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        int AllCurrentEnemies{0};
    };
    // Enemies of this map not yet created.
    static constexpr ink::SessionValue<&ScenePart::AllCurrentEnemies> AllCurrentEnemies{};

    // The queue starts with every enemy of the map, so what a map left
    // queued when it was quit does not carry over to the next.
    void onCreate() override;
    // Spreads the counts over the points and starts releasing.
    void onFirstRun() override;

    // One sweep over the points: at most one enemy from each, 0.2 s apart.
    ink::Routine StartSpawn();
    // Waits for room on the battleground, then sweeps again.
    ink::Routine StayHold(float delay);

private:
    void distribute();
};

// Markers without behaviour, kept so that scenes may carry them.
class SpawnerController : public ink::Component {};
class SpawnerEnemies : public ink::Component {};
