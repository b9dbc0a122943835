/*
 * Reads a steady clock, so only the difference between two readings is meaningful.
 */
#include "engine/platform/WallClock.h"

#include <chrono>

namespace ink {

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace ink
