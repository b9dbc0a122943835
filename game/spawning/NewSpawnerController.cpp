#include "game/spawning/NewSpawnerController.h"

#include "engine/scene/Registry.h"
#include "engine/scene/StaticState.h"

int NewSpawnerController::AllCurrentEnemies = 0;

INK_STATIC_RESET(NewSpawnerController) { NewSpawnerController::AllCurrentEnemies = 0; }

INK_COMPONENT(NewSpawnerController) {}

void NewSpawnerController::onCreate() {
    TotalEnemiesForMap = 0;
    AllCurrentEnemies = TotalEnemiesForMap;
}
