// The foot soldier that fights exactly as the enemy base does; its own class
// lets the templates say which kinds are plain on purpose.
#pragma once

#include "game/enemies/Enemy.h"

class EnemySimple : public Enemy {};
