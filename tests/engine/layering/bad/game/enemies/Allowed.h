// A back-edge Layers.cmake still lists, and the engine: no fault.
#include "game/spawning/PullOfDeath.h"
#include "engine/physics/Body.h"
