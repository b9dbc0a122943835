// A replay: what it takes to play a run again exactly, as a plain text file
// a player can attach to a bug report. One record a line, its first word
// saying what it is:
//
//   inkblade-replay 1                 the format (this is version 1)
//   program 0.1+abc1234               the program that made it
//   content 0123456789abcdef          the hash of its content folder
//   scene map1                        where the run started
//   seed 7                            its random source's seed
//   attach bot human watch            helpers the runner put on the player
//   store {...}                       the stored values at the start (JSON,
//                                     as `inkblade save export` writes them)
//   f 0x1.1111111111111p-6            a frame and its real seconds, exact
//   c F S KIND ID X Y PX PY SCALE W H PATH
//                                     a control event (ControlTape) of frame
//                                     F at slot S: KIND d(own), g (drag),
//                                     u(p); positions, canvas fit, control
//   focus F 0|1                       the window lost (0) or got (1) focus
//                                     between frames F and F+1
//   h F 0123456789abcdef              the state hash after frame F
//   end F 0123456789abcdef            the last frame and its hash
//
// Numbers that must come back to the bit are written as hex floats.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/SettingsStore.h"
#include "engine/ui/ControlTape.h"

namespace inkblade {

struct Replay {
    static constexpr int kFormat = 1;

    std::string program;
    std::string content;
    std::string scene;
    std::uint64_t seed = 1;
    bool bot = false;
    bool human = false;  // the bot played with a person's limits
    bool watch = false;
    std::vector<ink::StoredEntry> store;
    std::vector<double> frames;  // real seconds of each frame, in order
    std::vector<ink::ControlEvent> controls;
    struct FocusChange {
        std::uint64_t frame;
        bool focused;
    };
    std::vector<FocusChange> focus;
    struct Checkpoint {
        std::uint64_t frame;
        std::uint64_t hash;
    };
    std::vector<Checkpoint> checkpoints;  // the last one is the end
};

std::string replayText(const Replay& replay, std::string* error);
// Null, and `error` naming the line, for a file that is not a replay this
// program can read.
std::optional<Replay> parseReplay(const std::string& text, std::string* error);

// This build: its version and the commit it was built from.
std::string programVersion();
// The hash of every file under `folder` (paths and bytes, in path order).
std::uint64_t contentHash(const std::filesystem::path& folder);

}  // namespace inkblade
