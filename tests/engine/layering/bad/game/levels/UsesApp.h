// The top of the game may include what is below it, never the program.
#include "game/player/Player.h"
#include "game/core/EventSystem.h"
#include "app/inkblade/Commands.h"
