// Game state that outlives scenes (static counters, flags and instance
// pointers) registers a reset here. A new engine, and every test, starts
// from reset state.
#pragma once

#include <type_traits>

namespace ink {

bool registerStaticReset(void (*reset)());
void resetStaticState();

}  // namespace ink

// Defines a static and registers its reset to the same initial value, so the
// value is written once:
//   INK_STATIC(int, Map::Location, 0);
//   INK_STATIC(ink::Ref<Map>, Map::instance);  // value-initialised
// The static is brace-initialised, and a reset assigns a fresh Type{...}.
// Resets run in the order the statics are defined in their file.
#define INK_STATIC(Type, Name, ...)                                               \
    Type Name{__VA_ARGS__};                                                       \
    [[maybe_unused]] static const bool INK_STATIC_ID(inkStaticValue_, __LINE__) = \
        ::ink::registerStaticReset([] { Name = std::type_identity_t<Type>{__VA_ARGS__}; })
#define INK_STATIC_ID(prefix, line) INK_STATIC_ID2(prefix, line)
#define INK_STATIC_ID2(prefix, line) prefix##line

// A reset that is more than a value, run in the same list:
//   INK_STATIC_RESET(ParticlesModule) { ... }
#define INK_STATIC_RESET(Id)                                           \
    static void inkStaticReset_##Id();                                 \
    [[maybe_unused]] static const bool inkStaticResetRegistered_##Id = \
        ::ink::registerStaticReset(&inkStaticReset_##Id);              \
    static void inkStaticReset_##Id()
