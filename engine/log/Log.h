// The debug log: plain lines and errors in UTF-8, with a capture that tests
// use to assert exact messages. A player is not meant to read the debug
// lines: the terminal shows errors only, unless the run asks for everything
// (--dev, --verbose); the whole log goes to a file when one is open.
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
// The two as one line: a debug line about something named, put together
// without the heap when it is short, since fights write them.
void info(std::string_view first, std::string_view second);
void error(std::string_view text);
void write(LogLevel level, std::string_view text);

// Errors written since the program started (the runner's summary reports it).
std::size_t errorCount();
// Nothing goes to stderr (tests and benchmarks keep their output short).
void setQuiet(bool quiet);
// Debug lines go to stderr too, not only errors.
void setVerbose(bool verbose);

// `text` with every control character and bidirectional override written
// as \u{XX}, so that a name read from a file cannot cut a line short, start
// a new one or turn the rest of it around. Lines on the terminal and in the
// file go through it.
std::string printable(std::string_view text);
// An error line that starts with `start` and ends with `end` is followed on
// the terminal by `english` in brackets, "{}" standing for what lies between
// the two; the log keeps the line as it was written.
void addGloss(std::string_view start, std::string_view end, std::string_view english);

// Every line from now on also goes to `path`, flushed line by line so that a
// crash keeps what led to it. The log of the run before is kept beside it as
// `<path>.old`. False, with the reason in `why`, when it cannot be opened;
// the log then goes on without a file.
bool openFile(const std::string& path, std::string* why = nullptr);
void closeFile();
// The file being written, empty when none is.
const std::string& filePath();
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
