/*
 * Registers the component with no fields or operations to set.
 */
#include "game/effects/ManagerColorBlood.h"

#include "engine/scene/Registry.h"

INK_COMPONENT(ManagerColorBlood) {}
