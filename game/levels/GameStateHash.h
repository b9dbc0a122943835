// The one hash of the state a fight depends on, for the run summary and the
// replays' checkpoints: the engine's clock and random source, every body
// (place, angle, velocities), every fighter's health and flags, and the
// level's counters. Anything a replay must reproduce belongs in it; a value
// that may differ between equal runs (a pointer, a real-clock reading) must
// never go in.
#pragma once

#include <cstdint>

namespace ink {
class Engine;
}

std::uint64_t gameStateHash(ink::Engine& engine);
