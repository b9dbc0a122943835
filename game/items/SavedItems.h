// The items part of a saved store in words, for `inkblade save show`: what
// was bought, what is equipped, each weapon's level, experience and stage,
// and the player's level and character values. Reads the stored entries and
// the item files only; no engine needs to run.
#pragma once

#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"

// One line each; `contentDir` holds items/<asset>.json.
std::vector<std::string> describeSavedItems(const std::vector<ink::StoredEntry>& entries,
                                            const std::string& contentDir);
