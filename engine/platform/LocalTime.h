// The device's wall clock as the player reads it, for what the game measures
// across runs (minutes played). Never for play itself: game time comes from
// the engine clock, so that a run repeats.
#pragma once

#include <cstdint>

namespace ink {

// Minutes since 1970 on the local clock: the offset from UTC is folded in.
std::int64_t localTimeMinutes();

}  // namespace ink
