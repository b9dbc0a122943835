// Files a user names on the command line (an export to import, a replay):
// read whole, and only when they are plain files of a sensible size, so that
// a folder, a FIFO or a device gives one line instead of a crash or a hang.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace ink {

// The largest file `save import` and `--replay` read: a store of a million
// keys exports to about 54 MB.
constexpr std::uintmax_t kLargestInputFile = 64u * 1024 * 1024;

// The whole of `file` into `bytes`. False, with `why` saying what the file is
// instead ("is a folder", "is larger than 64 MB", ...), when it cannot be
// read as a plain file of at most `largest` bytes.
bool readInputFile(const std::filesystem::path& file, std::uintmax_t largest, std::string* bytes, std::string* why);

}  // namespace ink
