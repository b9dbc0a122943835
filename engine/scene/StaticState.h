// Game state that outlives scenes (static counters, flags and instance
// pointers) registers a reset here. A new engine, and every test, starts
// from reset state.
#pragma once

namespace ink {

bool registerStaticReset(void (*reset)());
void resetStaticState();

}  // namespace ink

// INK_STATIC_RESET(Map) { Map::lvlActive = false; ... }
#define INK_STATIC_RESET(Id)                                                                  \
    static void inkStaticReset_##Id();                                                        \
    [[maybe_unused]] static const bool inkStaticResetRegistered_##Id =                        \
        ::ink::registerStaticReset(&inkStaticReset_##Id);                                     \
    static void inkStaticReset_##Id()
