#include "game/items/UpgradeSystem.h"

#include "engine/scene/StaticState.h"
#include "engine/store/StoreModule.h"

int UpgradeSystem::exp = 0;

INK_STATIC_RESET(UpgradeSystem) { UpgradeSystem::exp = 0; }

int UpgradeSystem::level() { return ink::settings().getInt("level", 1); }

void UpgradeSystem::setLevel(int value) { ink::settings().setInt("level", value); }
