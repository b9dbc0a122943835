// Where the program's own files are when it is not run from the source
// tree: beside its executable, or in the installed layout
// (<prefix>/bin/inkblade with <prefix>/share/inkblade/<folder>).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ink {

// The folder holding the running executable, with a trailing '/'; empty
// where the system cannot say.
std::string executableDir();

struct DataDirSearch {
    std::string found;               // empty: none of them
    std::vector<std::string> tried;  // every folder looked at, in order
};

// The first folder that holds `marker` (a file inside it), of:
// <exe>/<folder>, <exe>/../share/inkblade/<folder>, then `fallback` (the
// build tree's or the system's place; empty for none).
DataDirSearch findDataDir(std::string_view folder, std::string_view marker, const std::string& fallback);

// "cannot find the game's content (looked in A, B, C)": for an error that
// names every place tried.
std::string describeSearch(std::string_view what, const DataDirSearch& search);

}  // namespace ink
