#include "game/core/EventSystem.h"
#include "game/levels/UI.h"
