/*
 * Finds a data folder by testing each candidate for a marker file, and records the tried paths so
 * that a failure can be reported. Candidates derived from the executable come before the fallback.
 */
#include "engine/platform/Paths.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

namespace ink {

std::string executableDir() {
    // SDL resolves the executable's own path (/proc/self/exe on Linux), so a
    // symbolic link to the program still finds its installed files.
    char* base = SDL_GetBasePath();
    // With no base path, findDataDir skips both executable-relative candidates and tries only the
    // fallback.
    if (!base) return {};
    std::string dir(base);
    SDL_free(base);
    return dir;
}

DataDirSearch findDataDir(std::string_view folder, std::string_view marker, const std::string& fallback) {
    namespace fs = std::filesystem;
    DataDirSearch search;
    std::vector<fs::path> candidates;
    if (const std::string exe = executableDir(); !exe.empty()) {
        candidates.push_back(fs::path(exe) / folder);
        candidates.push_back(fs::path(exe) / ".." / "share" / "inkblade" / folder);
    }
    if (!fallback.empty()) candidates.emplace_back(fallback);
    for (const fs::path& c : candidates) {
        // Folds ".." away textually, so /opt/bin/../share becomes /opt/share without touching the
        // disk.
        const fs::path dir = c.lexically_normal();
        search.tried.push_back(dir.string());
        // The error_code overload does not throw, so an unreadable candidate just counts as a
        // miss.
        std::error_code ec;
        if (fs::is_regular_file(dir / marker, ec)) {
            search.found = dir.string();
            break;
        }
    }
    return search;
}

std::string describeSearch(std::string_view what, const DataDirSearch& search) {
    std::string text = "cannot find " + std::string(what) + " (looked in ";
    for (std::size_t i = 0; i < search.tried.size(); ++i) text += (i ? ", " : "") + search.tried[i];
    return text + ")";
}

}  // namespace ink
