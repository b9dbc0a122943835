// The top of the game may include what is below it, never the program.
#include "app/inkblade/Commands.h"
#include "game/core/EventSystem.h"
#include "game/player/Player.h"
