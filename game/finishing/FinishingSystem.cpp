#include "game/finishing/FinishingSystem.h"

#include "engine/scene/Registry.h"
#include "engine/scene/StaticState.h"

bool FinishingSystem::globalEpic = false;

INK_STATIC_RESET(FinishingSystem) { FinishingSystem::globalEpic = false; }

INK_COMPONENT(FinishingSystem) {}
