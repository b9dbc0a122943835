// The campaign spawner: releases a map's enemies onto the battleground. The
// queue of enemies not yet created is what the level's clear check reads.
#pragma once

#include "engine/scene/Component.h"

class NewSpawnerController : public ink::Component {
public:
    // Sum of the map's enemies by rank, at creation.
    int TotalEnemiesForMap = 0;

    // Enemies of this map not yet created.
    static int AllCurrentEnemies;

    // The queue starts with every enemy of the map, so what a map left
    // queued when it was quit does not carry over to the next.
    void onCreate() override;
};
