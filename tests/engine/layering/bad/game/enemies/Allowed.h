// A subsystem below, by a path from this folder, and the engine: no fault.
#include "../finishing/Finishable.h"
#include "Neighbour.h"
#include "engine/physics/Body.h"
