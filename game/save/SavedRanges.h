// How far play can take the saved counters, so that none of them can run
// past what an int holds: play stops there, and `save import` refuses a
// value beyond it.
#pragma once

#include <string>

#include "engine/store/SettingsStore.h"

namespace saved {

// The player's level and a weapon's; experience within a level and in all;
// the endless mode's wave; learning points waiting to be spent.
constexpr int kMostLevel = 10000;
constexpr int kMostExp = 1'000'000'000;
constexpr int kMostWave = 1'000'000;
constexpr int kMostPoints = 1'000'000;

// Empty when `value` is one play can reach for `key` (or `key` is no
// counter); else what is wrong with it, for the import's message.
std::string checkValue(const std::string& key, const ink::StoredValue& value);

}  // namespace saved
