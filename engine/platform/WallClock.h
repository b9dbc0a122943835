// Seconds on a steady wall clock, for measuring how long the program's own
// work takes (the developer's frame times). Never a source of game time:
// the simulation reads only the engine's clock.
#pragma once

namespace ink {

double wallSeconds();

}  // namespace ink
