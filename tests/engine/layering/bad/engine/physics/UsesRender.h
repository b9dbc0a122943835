#include "engine/physics/Body.h"
#include "engine/render/Camera.h"
