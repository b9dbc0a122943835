#pragma once
// Beside Boss.h: "Nearby.h" from there is game/bosses/Nearby.h.
#include "../../app/inkblade/Commands.h"
