// Moving a whole store between devices: a JSON file of every key with its
// type and value, and a file write that cannot leave a torn file behind.
//
//   {"format": "inkblade-save", "version": 1,
//    "values": [{"key": "coins", "type": "int", "value": 120}, ...]}
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/SettingsStore.h"

namespace ink {

// The export text; nullopt and `error` when a key or value is not UTF-8
// text, which JSON cannot carry.
std::optional<std::string> exportStore(const std::vector<StoredEntry>& entries, std::string* error);

// Reads and checks an export completely. Nothing is returned unless every
// entry is sound: a known type, a value of that type and range, no key
// twice. `error` names the first fault and where it is.
std::optional<std::vector<StoredEntry>> parseExport(std::string_view text, std::string* error);

// Writes `bytes` to a temporary file beside `file`, syncs it, renames it
// over `file` and syncs the folder: afterwards `file` holds either the old
// contents or all of the new. A `file` that is a link, a folder, a device or
// a pipe is refused and left as it is.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error);

// One value as `inkblade save show` prints it: strings quoted and escaped,
// floats in their shortest exact form.
std::string describeValue(const StoredValue& value);

}  // namespace ink
