// The debug log: plain lines and errors in UTF-8, written to stderr, with a
// capture that tests use to assert exact messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ink {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {
void info(std::string_view text);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);

// Errors written since the program started (the runner's summary reports it).
std::size_t errorCount();
// Lines stop going to stderr (tests and benchmarks keep their output short).
void setQuiet(bool quiet);
}  // namespace log

// Records every line written while it exists. Captures nest; each sees all
// lines written during its own life.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    std::size_t errors() const;
    void clear() { lines_.clear(); }

private:
    friend void log::write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
};

}  // namespace ink
