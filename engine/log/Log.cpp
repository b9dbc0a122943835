/*
 * Sends each log line to up to three places: the live LogCapture objects, an optional log file and
 * stderr. Everything goes through write(), which counts errors and applies the quiet and verbose
 * settings to stderr alone. Control and bidirectional characters are escaped on the way to the
 * file and stderr, while captures keep the text as it was given. Glosses add an English version in
 * brackets on stderr. The state is global and has no lock.
 */
#include "engine/log/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ink {
namespace {
std::vector<LogCapture*>& captures() {
    static std::vector<LogCapture*> list;
    return list;
}
std::size_t g_errors = 0;
bool g_quiet = false;
bool g_verbose = false;
std::FILE* g_file = nullptr;
std::string g_filePath;

// Matches a line by its fixed start and end; whatever lies between replaces the first "{}" in
// `english`.
struct Gloss {
    std::string start, end, english;
};
std::vector<Gloss>& glosses() {
    static std::vector<Gloss> list;
    return list;
}

// Bytes of a character that would change how the rest of a line reads: a
// control character (a NUL cuts a C string short, a newline forges a second
// line) or a bidirectional override. Zero for anything else.
std::size_t unsafeAt(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) return 1;
    if (i + 1 < text.size() && c == 0xc2 && static_cast<unsigned char>(text[i + 1]) < 0xa0 &&
        static_cast<unsigned char>(text[i + 1]) >= 0x80)
        return 2;  // C1 controls
    if (i + 2 < text.size() && c == 0xe2) {
        const auto b = static_cast<unsigned char>(text[i + 1]), d = static_cast<unsigned char>(text[i + 2]);
        if (b == 0x80 && ((d >= 0x8e && d <= 0x8f) || (d >= 0xaa && d <= 0xae))) return 3;  // marks, embeddings
        if (b == 0x81 && d >= 0xa6 && d <= 0xa9) return 3;                                  // isolates
    }
    return 0;
}

void put(std::FILE* out, LogLevel level, std::string_view text, std::string_view gloss = {}) {
    const char* prefix = level == LogLevel::Error ? "error: " : "";
    bool plain = true;
    // Most lines need no escaping, so they are scanned first and printed without building a copy.
    for (std::size_t i = 0; plain && i < text.size(); ++i) plain = unsafeAt(text, i) == 0;
    if (plain && gloss.empty()) {
        // The precision is needed because a string_view need not end in a NUL.
        std::fprintf(out, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
        return;
    }
    const std::string shown = log::printable(text);
    if (gloss.empty())
        std::fprintf(out, "%s%s\n", prefix, shown.c_str());
    else
        std::fprintf(out, "%s%s (%.*s)\n", prefix, shown.c_str(), static_cast<int>(gloss.size()), gloss.data());
}

// The English of a line a player may not read, with what it names.
std::string glossOf(std::string_view text) {
    // The first match wins, so a narrow pattern has to be added before a broader one that also
    // fits.
    for (const Gloss& g : glosses()) {
        // The length test keeps start and end from overlapping. With start "a " and end " b", the
        // line "a b" passes both comparisons but has 3 characters, not 4, and the length of
        // `middle` would wrap below zero.
        if (text.size() < g.start.size() + g.end.size() || text.substr(0, g.start.size()) != g.start ||
            text.substr(text.size() - g.end.size()) != g.end)
            continue;
        const std::string_view middle = text.substr(g.start.size(), text.size() - g.start.size() - g.end.size());
        std::string out = g.english;
        if (auto at = out.find("{}"); at != std::string::npos) out.replace(at, 2, log::printable(middle));
        return out;
    }
    return {};
}
}  // namespace

namespace log {
void write(LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) ++g_errors;
    // Captures and the file get every line, even when quiet is set or verbose is off. Quiet keeps
    // errors off stderr too, though they are still counted.
    for (LogCapture* c : captures()) c->lines_.push_back({level, std::string(text)});
    if (g_file) put(g_file, level, text);
    if (g_quiet || (level == LogLevel::Info && !g_verbose)) return;
    put(stderr, level, text, glosses().empty() ? std::string() : glossOf(text));
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = unsafeAt(text, i);
        if (n == 0) {
            out += text[i++];
            continue;
        }
        // The code point, as \u{...}: a byte for the C0 range and DEL.
        unsigned cp = static_cast<unsigned char>(text[i]);
        if (n == 2) cp = ((cp & 0x1f) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3f);
        if (n == 3)
            cp = ((cp & 0x0f) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3f) << 6) |
                 (static_cast<unsigned char>(text[i + 2]) & 0x3f);
        char buf[16];
        std::snprintf(buf, sizeof buf, "\\u{%X}", cp);
        out += buf;
        i += n;
    }
    return out;
}

void addGloss(std::string_view start, std::string_view end, std::string_view english) {
    glosses().push_back({std::string(start), std::string(end), std::string(english)});
}
void info(std::string_view text) { write(LogLevel::Info, text); }
void info(std::string_view first, std::string_view second) {
    char line[256];
    // Joins short pairs on the stack instead of in a temporary string. Exactly 256 bytes still
    // fit, because the line is passed on with its length and needs no NUL.
    if (first.size() + second.size() > sizeof line) {
        write(LogLevel::Info, std::string(first).append(second));
        return;
    }
    std::memcpy(line, first.data(), first.size());
    std::memcpy(line + first.size(), second.data(), second.size());
    write(LogLevel::Info, std::string_view(line, first.size() + second.size()));
}
void error(std::string_view text) { write(LogLevel::Error, text); }
std::size_t errorCount() { return g_errors; }
void setQuiet(bool quiet) { g_quiet = quiet; }
void setVerbose(bool verbose) { g_verbose = verbose; }

bool openFile(const std::string& path, std::string* why) {
    // Closed first, so reopening the same path does not rename a file still being written. It also
    // clears the path, so after a failed open filePath() is empty and write() skips the file.
    closeFile();
    const std::string old = path + ".old";
    // One earlier log is kept as ".old". The older one is removed first because rename does not
    // replace an existing file on every platform.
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

// Registers its own address until it is destroyed. Several captures can be alive at once, each
// receiving every line, and they may end in any order because the destructor removes by address.
LogCapture::LogCapture() { captures().push_back(this); }
LogCapture::~LogCapture() {
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}
// Compares whole lines, not parts of them: "bad" does not find "bad path".
bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }
std::size_t LogCapture::count(std::string_view text) const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}
std::size_t LogCapture::errors() const {
    return static_cast<std::size_t>(
        std::count_if(lines_.begin(), lines_.end(), [](const LogLine& l) { return l.level == LogLevel::Error; }));
}

}  // namespace ink
