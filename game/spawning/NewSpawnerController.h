// The campaign spawner: releases a map's enemies onto the battleground. The
// queue of enemies not yet created is what the level's clear check reads.
#pragma once

#include "engine/scene/Component.h"

class NewSpawnerController : public ink::Component {
public:
    // Enemies of this map not yet created.
    static int AllCurrentEnemies;
};
