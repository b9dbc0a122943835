// The headless runner: loads a scene, runs it with an exact frame time and
// prints a one-line JSON summary.
#include <cstdio>
#include <memory>
#include <string>

#include "app/inkblade/Commands.h"
#include "app/inkblade/ReplayRun.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "game/levels/Map.h"
#include "game/player/Bot.h"
#include "game/player/RunWatch.h"

namespace inkblade {

namespace {
// Without --seconds or --frames a run stops after this much game time.
constexpr double kDefaultSeconds = 10.0;
// A map runs until its level has ended and its result is saved, or until
// this much real time past its time limit (the clock keeps real time).
constexpr double kPastTimeLimit = 10.0;
// A clock that stands still (time scale 0) must not hold a run for ever.
constexpr int kMostFrames = 1 << 30;

// A run stops at the first content fault found in play: what follows is no
// longer the game its content describes.
bool going(const ink::Engine& engine) { return !engine.quitRequested() && !engine.contentFaulted(); }

// One frame of the run, taped when it is being recorded.
void stepOnce(ink::Engine& engine, RunRecorder* recorder) {
    if (recorder) recorder->betweenFrames();
    engine.step();
    if (recorder) recorder->stepped(engine, engine.config().frameTime);
}

void runMapToItsEnd(ink::Engine& engine, const Map& map, RunRecorder* recorder) {
    const double until = engine.clock().realtime() + map.timeLimitSeconds() + kPastTimeLimit;
    while (going(engine) && Map::outcome == LevelOutcome::Running && engine.clock().realtime() < until)
        stepOnce(engine, recorder);
}
}  // namespace

int runHeadless(const CommonOptions& common, const RunOptions& run) {
    ink::EngineConfig config;
    config.contentDir = common.contentDir;
    config.seed = run.seed;
    config.headless = true;
    config.dev = common.dev;
    ink::Engine engine(config);
    addStandardModules(engine, common, /*headless=*/true);
    std::unique_ptr<RunRecorder> recorder;
    if (!run.record.empty()) {
        recorder = std::make_unique<RunRecorder>(run.record);
        recorder->beforeScene(engine, common, run);
    }

    const std::string scene = run.scene.empty() ? defaultScene(engine) : run.scene;
    std::string error;
    if (!engine.loadSceneNow(scene, &error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    if (run.bot) Bot::attach(engine.scene());
    RunWatch::attach(engine.scene());
    if (recorder) recorder->started(scene, run.bot, /*watch=*/true);
    const Map* map = Map::instance.get();
    if (run.frames >= 0) {
        for (long i = 0; i < run.frames && going(engine); ++i) stepOnce(engine, recorder.get());
    } else if (run.seconds < 0 && map) {
        runMapToItsEnd(engine, *map, recorder.get());
    } else {
        const double end = engine.clock().time() + (run.seconds >= 0 ? run.seconds : kDefaultSeconds);
        for (int i = 0; i < kMostFrames && going(engine) && engine.clock().time() + 1e-9 < end; ++i)
            stepOnce(engine, recorder.get());
    }

    printRunSummary(engine);
    if (recorder && !recorder->finish(engine)) return 1;
    if (engine.contentFaulted()) {
        std::fprintf(stderr, "error: %s\n", engine.library().firstFault().c_str());
        return 1;
    }
    return 0;
}

}  // namespace inkblade
