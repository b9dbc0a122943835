// The headless runner: loads a scene, runs it with an exact frame time and
// prints a one-line JSON summary.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/inkblade/Commands.h"
#include "app/inkblade/ReplayRun.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "game/core/Stats.h"
#include "game/levels/Bot.h"
#include "game/levels/Map.h"
#include "game/player/Player.h"
#include "game/player/RunWatch.h"
#include "game/spawning/InfinitySpawnerController.h"

namespace inkblade {

namespace {
// Without --seconds or --frames a run stops after this much game time.
constexpr double kDefaultSeconds = 10.0;
// A map runs until its level has ended and its result is saved, or until
// this much real time past its time limit (the clock keeps real time).
constexpr double kPastTimeLimit = 10.0;
// A clock that stands still (time scale 0) must not hold a run for ever.
constexpr int kMostFrames = 1 << 30;
// Seconds of frames a map runs on once its result panel is up.
constexpr double kPastResult = 3.0;

// A run stops at the first content fault found in play: what follows is no
// longer the game its content describes.
bool going(const ink::Engine& engine) { return !engine.quitRequested() && !engine.contentFaulted(); }

// A value in kB from /proc/self/status ("VmRSS", "VmHWM"); 0 where there
// is no such file.
long statusKb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return 0;
}

// The soak: a player who cannot die, and a line per wave reached.
class Soak {
public:
    explicit Soak(bool on) : on_(on) {}
    void afterStep(ink::Engine& engine) {
        if (!on_) return;
        // Health far past any blow, refilled every frame: no hit can reach 0.
        constexpr float kHealth = 1e9f;
        if (ink::Object* p = engine.scene().findWithTag("Player"))
            if (Player* player = p->get<Player>()) {
                if (Stats* st = player->stats.get()) st->healtPoint = kHealth;
                player->currentHealthPoints = kHealth;
            }
        // Live objects peak in the middle of a wave, not at its start.
        mostObjects_ = std::max(mostObjects_, engine.scene().objectCount());
        const int wave = InfinitySpawnerController::currentWave;
        if (!Map::IsInfinity() || wave == lastWave_) return;
        lastWave_ = wave;
        // The kernel's high-water mark is kept per thread and folded in
        // late: it can read below the current figure, or fall.
        const long rss = statusKb("VmRSS");
        peakRss_ = std::max({peakRss_, rss, statusKb("VmHWM")});
        std::fprintf(stderr,
                     "{\"wave\":%d,\"game_seconds\":%.1f,\"objects\":%zu,\"most_objects\":%zu,\"rss_kb\":%ld,"
                     "\"peak_rss_kb\":%ld}\n",
                     wave, engine.clock().time(), engine.scene().objectCount(), mostObjects_, rss, peakRss_);
    }

private:
    bool on_;
    int lastWave_ = 0;
    std::size_t mostObjects_ = 0;
    long peakRss_ = 0;
};

// One frame of the run: taped when it is being recorded, watched by the soak.
void stepOnce(ink::Engine& engine, RunRecorder* recorder, Soak& soak) {
    if (recorder) recorder->betweenFrames();
    engine.step();
    if (recorder) recorder->stepped(engine, engine.config().frameTime);
    soak.afterStep(engine);
}

// Returns the game time at which the level's ending was decided, if it was.
std::optional<double> runMapToItsEnd(ink::Engine& engine, const Map& map, RunRecorder* recorder, Soak& soak) {
    const double until = engine.clock().realtime() + map.timeLimitSeconds() + kPastTimeLimit;
    while (going(engine) && Map::outcome == LevelOutcome::Running && engine.clock().realtime() < until)
        stepOnce(engine, recorder, soak);
    if (Map::outcome == LevelOutcome::Running) return std::nullopt;
    const double ended = engine.clock().time();
    // A little past the result, so that a second ending raised late (a
    // death after a win) would show in the summary's result panels.
    // Counted in frames: a result panel may stop the game's clock.
    const long frames = std::lround(kPastResult / engine.config().frameTime);
    for (long i = 0; i < frames && going(engine) && Map::outcome != LevelOutcome::Running; ++i)
        stepOnce(engine, recorder, soak);
    return ended;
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
    if (run.bot) Bot::attach(engine.scene(), {run.human, run.seed});
    RunWatch::attach(engine.scene());
    if (run.soak && !common.dev) std::fprintf(stderr, "inkblade: --soak works only with --dev; ignored\n");
    Soak soak(run.soak && common.dev);
    if (recorder) recorder->started(scene, run.bot, /*watch=*/true, run.human);
    const Map* map = Map::instance.get();
    std::optional<double> levelSeconds;
    if (run.frames >= 0) {
        for (long i = 0; i < run.frames && going(engine); ++i) stepOnce(engine, recorder.get(), soak);
    } else if (run.seconds < 0 && map) {
        levelSeconds = runMapToItsEnd(engine, *map, recorder.get(), soak);
    } else {
        const double end = engine.clock().time() + (run.seconds >= 0 ? run.seconds : kDefaultSeconds);
        for (int i = 0; i < kMostFrames && going(engine) && engine.clock().time() + 1e-9 < end; ++i)
            stepOnce(engine, recorder.get(), soak);
    }

    return finishRun(engine, recorder.get(), levelSeconds);
}

}  // namespace inkblade
