#include "engine/log/Log.h"

#include <algorithm>
#include <cstdio>

namespace ink {
namespace {
std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}
std::size_t g_errors = 0;
bool g_quiet = false;
}  // namespace

namespace log {
void write(LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) ++g_errors;
    for (LogCapture* c : captures()) c->lines_.push_back({level, std::string(text)});
    if (g_quiet) return;
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                 static_cast<int>(text.size()), text.data());
}
void info(std::string_view text) { write(LogLevel::Info, text); }
void error(std::string_view text) { write(LogLevel::Error, text); }
std::size_t errorCount() { return g_errors; }
void setQuiet(bool quiet) { g_quiet = quiet; }
}  // namespace log

LogCapture::LogCapture() { captures().push_back(this); }
LogCapture::~LogCapture() {
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }
std::size_t LogCapture::count(std::string_view text) const {
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}
std::size_t LogCapture::errors() const {
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(), [](const LogLine& l) { return l.level == LogLevel::Error; }));
}

}  // namespace ink
