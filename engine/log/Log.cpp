/*
 * Sends each line to the live captures, the open file and stderr, of which only stderr obeys the
 * quiet and verbose settings. The count, the flags and the file are shared by the whole process,
 * and a capture is in the shared list for exactly its own lifetime.
 */
#include "engine/log/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ink {
namespace {
// Built on first use, so a capture made during static initialisation finds the list ready.
std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}
std::size_t g_errors = 0;
bool g_quiet = false;
bool g_verbose = false;
std::FILE* g_file = nullptr;
std::string g_filePath;

// The length is passed because a string_view need not end in a null.
void put(std::FILE* out, LogLevel level, std::string_view text) {
    std::fprintf(out, "%s%.*s\n", level == LogLevel::Error ? "error: " : "", static_cast<int>(text.size()),
                 text.data());
}
}  // namespace

namespace log {
void write(LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) ++g_errors;
    for (LogCapture* c : captures()) c->lines_.push_back({level, std::string(text)});
    if (g_file) put(g_file, level, text);
    // Quiet wins over verbose and silences errors too; by now the count, the captures and the file
    // have the line.
    if (g_quiet || (level == LogLevel::Info && !g_verbose)) return;
    put(stderr, level, text);
}
void info(std::string_view text) { write(LogLevel::Info, text); }
void error(std::string_view text) { write(LogLevel::Error, text); }
std::size_t errorCount() { return g_errors; }
void setQuiet(bool quiet) { g_quiet = quiet; }
void setVerbose(bool verbose) { g_verbose = verbose; }

bool openFile(const std::string& path, std::string* why) {
    closeFile();
    const std::string old = path + ".old";
    // Removed first because rename refuses an existing target on some platforms, such as Windows.
    std::remove(old.c_str());
    std::rename(path.c_str(), old.c_str());  // none yet on a first run
    g_file = std::fopen(path.c_str(), "w");
    if (!g_file) {
        if (why) *why = path + ": " + std::strerror(errno);
        return false;
    }
    // Has to come before the first write to the stream.
    std::setvbuf(g_file, nullptr, _IOLBF, 0);
    g_filePath = path;
    return true;
}
void closeFile() {
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
    g_filePath.clear();
}
const std::string& filePath() { return g_filePath; }
}  // namespace log

LogCapture::LogCapture() { captures().push_back(this); }
LogCapture::~LogCapture() {
    auto& list = captures();
    // Found by address, not popped, so captures may end in any order.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }
// Matches whole lines: "hit" does not count "hit 3".
std::size_t LogCapture::count(std::string_view text) const {
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}
std::size_t LogCapture::errors() const {
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(), [](const LogLine& l) { return l.level == LogLevel::Error; }));
}

}  // namespace ink
