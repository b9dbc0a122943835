#include "game/core/EventKey.h"
