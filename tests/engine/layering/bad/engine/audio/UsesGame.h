#include "engine/audio/AudioClip.h"
#include "game/core/EventSystem.h"
