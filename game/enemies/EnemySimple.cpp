/*
 * Registers a component that takes everything from Enemy and adds nothing.
 */
#include "game/enemies/EnemySimple.h"

#include "engine/scene/Registry.h"

INK_COMPONENT(EnemySimple) { c.base<Enemy>(); }
