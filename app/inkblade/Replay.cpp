/*
 * Turns a recorded run into line-based text and back, and computes the version and content hash
 * that tie a replay to the program and content it was made with. replayText writes the header
 * records, then walks the frames once and slips controls, focus changes and checkpoints in where
 * they happened. parseReplay reads the same records line by line and stops at the first it cannot
 * accept. Each spells out the records for itself, so a change to one has to be made in both.
 */
#include "app/inkblade/Replay.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "ProgramVersion.h"  // made at build time (app/CMakeLists.txt)
#include "engine/runtime/StateHash.h"
#include "engine/store/StoreTransfer.h"

namespace inkblade {

namespace {
constexpr double kLongestReplayFrame = 0.1;
}  // namespace

namespace {

constexpr const char* kMagic = "inkblade-replay";

// The %a form gives the binary value exactly (0.5 becomes 0x1p-1), so readDouble gets back the
// very same bits. A shortened decimal could differ in the last bit and let a replayed run drift.
std::string hexFloat(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%a", v);
    return buffer;
}

std::string hex(std::uint64_t v) {
    char buffer[17];
    return std::string(ink::hashText(v, buffer));
}

char kindLetter(ink::ControlEvent::Kind k) {
    switch (k) {
    case ink::ControlEvent::Kind::Down: return 'd';
    case ink::ControlEvent::Kind::Drag: return 'g';
    case ink::ControlEvent::Kind::Up: return 'u';
    }
    return '?';
}

// Reads one word of a line as a number; strtod takes hex floats too.
bool readDouble(std::istringstream& in, double& out) {
    std::string word;
    if (!(in >> word)) return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    // The whole word must be used up: 1.5x stops at the x and is refused.
    return end && *end == '\0';
}

bool readFloat(std::istringstream& in, float& out) {
    double d = 0;
    if (!readDouble(in, d)) return false;
    out = static_cast<float>(d);
    return true;
}

bool readHash(std::istringstream& in, std::uint64_t& out) {
    std::string word;
    if (!(in >> word) || word.size() != 16) return false;
    char* end = nullptr;
    out = std::strtoull(word.c_str(), &end, 16);
    return end && *end == '\0';
}

// Takes the rest of the line after leading blanks, so a value may hold spaces itself. It is empty
// when nothing is left.
std::string restOf(std::istringstream& in) {
    std::string rest;
    std::getline(in >> std::ws, rest);
    return rest;
}

// Reads the fields in the order the control lambda of replayText writes them. The control's path
// comes last because it may contain spaces and so has to run to the end of the line.
bool readControl(std::istringstream& in, ink::ControlEvent& ev) {
    std::string kind;
    if (!(in >> ev.frame >> ev.slot >> kind >> ev.pointerId)) return false;
    if (kind == "d")
        ev.kind = ink::ControlEvent::Kind::Down;
    else if (kind == "g")
        ev.kind = ink::ControlEvent::Kind::Drag;
    else if (kind == "u")
        ev.kind = ink::ControlEvent::Kind::Up;
    else
        return false;
    if (!readFloat(in, ev.position.x) || !readFloat(in, ev.position.y) || !readFloat(in, ev.pressPosition.x) ||
        !readFloat(in, ev.pressPosition.y) || !readFloat(in, ev.canvasScale) || !readFloat(in, ev.canvasSize.x) ||
        !readFloat(in, ev.canvasSize.y))
        return false;
    ev.control = restOf(in);
    return !ev.control.empty();
}

}  // namespace

// Returns an empty text when the stored values cannot be exported; RunRecorder::finish takes an
// empty text as failure.
std::string replayText(const Replay& r, std::string* error) {
    std::ostringstream out;
    out << kMagic << ' ' << Replay::kFormat << '\n';
    out << "program " << r.program << '\n';
    out << "content " << r.content << '\n';
    out << "scene " << r.scene << '\n';
    out << "seed " << r.seed << '\n';
    out << "attach" << (r.bot ? " bot" : "") << (r.human ? " human" : "") << (r.watch ? " watch" : "") << '\n';
    auto store = ink::exportStore(r.store, error);
    if (!store) return {};
    // The export is pretty-printed; a record is one line.
    std::string flat = *store;
    // Inside a JSON string a newline is written as an escape, so the ones replaced here are only
    // layout and the values stay as they were.
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    out << "store " << flat << '\n';
    // Frames, controls and checkpoints interleaved as the run went: what
    // came between frames before the frame it preceded, what came inside a
    // frame after it.
    std::size_t c = 0, h = 0, fc = 0;
    auto control = [&] {
        const auto& ev = r.controls[c++];
        out << "c " << ev.frame << ' ' << ev.slot << ' ' << kindLetter(ev.kind) << ' ' << ev.pointerId << ' '
            << hexFloat(ev.position.x) << ' ' << hexFloat(ev.position.y) << ' ' << hexFloat(ev.pressPosition.x) << ' '
            << hexFloat(ev.pressPosition.y) << ' ' << hexFloat(ev.canvasScale) << ' ' << hexFloat(ev.canvasSize.x)
            << ' ' << hexFloat(ev.canvasSize.y) << ' ' << ev.control << '\n';
    };
    for (std::size_t i = 0; i < r.frames.size(); ++i) {
        const std::uint64_t frame = i + 1;
        // An event between frames carries the number of the frame before it: one marked 4 passes 4
        // < 5 and lands ahead of the fifth f line. The loop stops at an event of the other sort,
        // which keeps the events in their taped order.
        while (c < r.controls.size() && r.controls[c].slot == ink::ControlEvent::kBetweenFrames &&
               r.controls[c].frame < frame)
            control();
        for (; fc < r.focus.size() && r.focus[fc].frame < frame; ++fc)
            out << "focus " << r.focus[fc].frame << ' ' << (r.focus[fc].focused ? 1 : 0) << '\n';
        out << "f " << hexFloat(r.frames[i]) << '\n';
        while (c < r.controls.size() && r.controls[c].slot != ink::ControlEvent::kBetweenFrames &&
               r.controls[c].frame <= frame)
            control();
        // The last checkpoint is held back for the end record. With checkpoints at 60, 120 and
        // 150, the first two become h lines and 150 becomes end. Each follows its frame, as
        // parseReplay refuses a checkpoint beyond the frames read so far.
        for (; h + 1 < r.checkpoints.size() && r.checkpoints[h].frame <= frame; ++h)
            out << "h " << r.checkpoints[h].frame << ' ' << hex(r.checkpoints[h].hash) << '\n';
    }
    while (c < r.controls.size()) control();
    if (!r.checkpoints.empty())
        out << "end " << r.checkpoints.back().frame << ' ' << hex(r.checkpoints.back().hash) << '\n';
    return out.str();
}

std::optional<Replay> parseReplay(const std::string& text, std::string* error) {
    Replay r;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool ended = false;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        std::istringstream in(line);
        std::string word;
        if (!(in >> word)) continue;
        if (number == 1) {
            int format = 0;
            if (word != kMagic || !(in >> format)) return fail("this is not an inkblade replay");
            if (format != Replay::kFormat)
                return fail("a replay of format " + std::to_string(format) + "; this program reads format " +
                            std::to_string(Replay::kFormat));
            continue;
        }
        if (ended) return fail("a record after the end");
        if (word == "program") {
            r.program = restOf(in);
        } else if (word == "content") {
            r.content = restOf(in);
        } else if (word == "scene") {
            r.scene = restOf(in);
        } else if (word == "seed") {
            if (!(in >> r.seed)) return fail("the seed is no number");
        } else if (word == "attach") {
            while (in >> word) {
                if (word == "bot")
                    r.bot = true;
                else if (word == "human")
                    r.human = true;
                else if (word == "watch")
                    r.watch = true;
                else
                    return fail("nothing called '" + word + "' can be attached");
            }
        } else if (word == "store") {
            std::string why;
            auto entries = ink::parseExport(restOf(in), &why);
            if (!entries) return fail("the stored values: " + why);
            r.store = std::move(*entries);
        } else if (word == "f") {
            double dt = 0;
            // strtod accepts nan and inf, so both are refused here: !(dt >= 0) is true for NaN,
            // where dt < 0 would be false. A frame of zero seconds is allowed.
            if (!readDouble(in, dt) || !(dt >= 0) || !std::isfinite(dt)) return fail("a frame needs its real seconds");
            // The window never hands the engine a longer frame than this,
            // so no recorded one is longer; a hand-made one is held to it,
            // or a step of hours would keep the clocks counting for ever.
            r.frames.push_back(std::min(dt, kLongestReplayFrame));
        } else if (word == "c") {
            ink::ControlEvent ev;
            if (!readControl(in, ev))
                return fail("a control event needs frame, slot, kind, pointer, 7 numbers and a control");
            r.controls.push_back(std::move(ev));
        } else if (word == "focus") {
            Replay::FocusChange fc{};
            int focused = -1;
            if (!(in >> fc.frame >> focused) || (focused != 0 && focused != 1))
                return fail("a focus change needs a frame and 0 or 1");
            fc.focused = focused == 1;
            r.focus.push_back(fc);
        } else if (word == "h" || word == "end") {
            Replay::Checkpoint cp{};
            if (!(in >> cp.frame) || !readHash(in, cp.hash))
                return fail("a checkpoint needs a frame and 16 hex digits");
            // Only the frames read so far count: after 60 f lines, h 61 is refused. Playback looks
            // a checkpoint up by frame number and would never reach one past the last frame.
            if (cp.frame > r.frames.size()) return fail("a checkpoint after the frames given");
            r.checkpoints.push_back(cp);
            ended = word == "end";
        } else {
            return fail("no record starts with '" + word + "'");
        }
    }
    if (number == 0) return fail("the file is empty");
    if (!ended) return fail("the replay stops before its end record (cut short?)");
    if (r.scene.empty()) return fail("no scene");
    return r;
}

std::string programVersion() { return INK_PROGRAM_VERSION; }

// Paths are taken relative to the folder, with forward slashes, so the same content gives the same
// hash wherever it lies. A folder that cannot be listed gives the hash of no files rather than an
// error.
std::uint64_t contentHash(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), folder, ec).generic_string());
    // Directory iteration has no fixed order; without sorting, two copies of the same content
    // could hash differently.
    std::sort(files.begin(), files.end());
    ink::StateHash h;
    for (const auto& f : files) {
        std::ifstream in(folder / f, std::ios::binary);
        // The path goes in as well as the bytes, so renaming a file changes the hash.
        h.add(f);
        h.add(std::string{std::istreambuf_iterator<char>(in), {}});
    }
    return h.value();
}

}  // namespace inkblade
