// Recording a run into a replay, and playing one back.
#pragma once

#include <optional>

#include <string>

#include "app/inkblade/Commands.h"
#include "app/inkblade/Replay.h"

namespace ink {
class Engine;
}

namespace inkblade {

// Tapes a run from before its scene loads to its end. The runner calls
// `beforeScene` once the store is open, `started` once the helpers are on,
// `betweenFrames` before the window's events are read (or before a step
// headless), `stepped` after each frame, and `finish` at the end.
class RunRecorder {
public:
    explicit RunRecorder(std::string file) : file_(std::move(file)) {}
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    void beforeScene(ink::Engine& engine, const CommonOptions& common, const RunOptions& run);
    void started(const std::string& scene, bool bot, bool watch, bool human = false);
    void betweenFrames();
    void stepped(ink::Engine& engine, double realSeconds);
    // Writes the file; false (and the reason on standard error) when it
    // cannot be written.
    bool finish(ink::Engine& engine);

private:
    class FocusWatch;
    std::string file_;
    Replay replay_;
    double lastRealtime_ = 0;
};

// The end of a played run, headless or in the window: the summary, the
// replay written when one is recorded, and the exit code (1 when the replay
// could not be written or content failed in play; nothing was saved then).
int finishRun(ink::Engine& engine, RunRecorder* recorder, std::optional<double> levelSeconds = std::nullopt);

// `inkblade --replay FILE`: plays it in a scratch data folder and reports
// whether every checkpoint matched. Exit 0 on a match, kExitReplayDiffers
// at the first checkpoint that differs, 1 when it cannot be played here.
int runReplay(const CommonOptions& common, const RunOptions& run);

constexpr int kExitReplayDiffers = 2;

}  // namespace inkblade
