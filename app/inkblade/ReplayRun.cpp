/*
 * Records a run as it is played and plays one back, comparing the game's state hash at checkpoints
 * to see whether both went the same way. A recorder is driven in a fixed order: beforeScene before
 * the scene loads, started once it has, then betweenFrames, the engine's step and stepped for each
 * frame, and finish at the end. runReplay rebuilds the same start (seed, stored values, scene,
 * helpers) and puts the taped events back around each step. Both work through the static
 * ControlTape, which has to be stopped when they are done.
 */
#include "app/inkblade/ReplayRun.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/platform/EventPump.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputFile.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/StateHash.h"
#include "engine/store/StoreModule.h"
#include "engine/store/StoreTransfer.h"
#include "engine/ui/ControlTape.h"
#include "engine/ui/InterfaceEvents.h"
#include "game/levels/Bot.h"
#include "game/levels/GameStateHash.h"
#include "game/player/RunWatch.h"

namespace inkblade {

namespace {

std::string hex(std::uint64_t v) {
    char buffer[17];
    return std::string(ink::hashText(v, buffer));
}

// A checkpoint falls on the first frame of each real second.
bool secondTurned(double before, double after) { return std::floor(after) > std::floor(before); }

// The folder a replay saves into, removed with what was written in it: a
// replay never touches the player's own progress.
class ScratchFolder {
public:
    // mkdtemp swaps the X's for a unique ending in place and makes the folder. When it fails path_
    // stays empty, which runReplay checks before it goes on.
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "inkblade-replay-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, perhaps while the other still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

int refuse(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "error: %s: %s\n", file.c_str(), why.c_str());
    return 1;
}

}  // namespace

// Focus comes to the engine from the window's events, not through the
// controls; a player who looks away pauses the game, so it is taped too.
class RunRecorder::FocusWatch : public ink::EngineModule {
public:
    explicit FocusWatch(Replay& replay) : replay_(replay) {}
    void focusChanged(bool focused) override {
        // Marked with the number of frames run so far; runReplay relies on that to pick the gap
        // between frames.
        if (ink::Engine* e = ink::Engine::currentOrNull()) replay_.focus.push_back({e->clock().frameCount(), focused});
    }

private:
    Replay& replay_;
};

// Covers a run that returns before finish, as runHeadless does when the scene fails to load: the
// tape must not go on writing into a replay_ that is gone.
RunRecorder::~RunRecorder() { ink::ControlTape::stop(); }

// Needs the store module already added and the scene not yet loaded.
void RunRecorder::beforeScene(ink::Engine& engine, const CommonOptions& common, const RunOptions& run) {
    replay_.program = programVersion();
    replay_.content = hex(contentHash(common.contentDir));
    replay_.seed = run.seed;
    // What the scene will read as it starts, before it can change any of it.
    if (auto* store = engine.module<ink::StoreModule>()) replay_.store = store->store().entries();
    ink::ControlTape::record(&replay_.controls);
    engine.addModule(std::make_unique<FocusWatch>(replay_));
}

void RunRecorder::started(const std::string& scene, bool bot, bool watch, bool human) {
    replay_.scene = scene;
    replay_.bot = bot;
    replay_.human = bot && human;
    replay_.watch = watch;
}

void RunRecorder::betweenFrames() { ink::ControlTape::betweenFrames(); }

void RunRecorder::stepped(ink::Engine& engine, double realSeconds) {
    replay_.frames.push_back(realSeconds);
    const double now = engine.clock().realtime();
    // Going from 2.98 to 3.01 the floor rises from 2 to 3 and a hash is taken; from 3.01 to 3.03
    // none is. A long frame over two whole seconds still gives one checkpoint.
    if (secondTurned(lastRealtime_, now))
        replay_.checkpoints.push_back({engine.clock().frameCount(), gameStateHash(engine)});
    lastRealtime_ = now;
}

bool RunRecorder::finish(ink::Engine& engine) {
    ink::ControlTape::stop();
    const std::uint64_t frame = engine.clock().frameCount();
    // The last frame may already have its checkpoint. Playback compares one checkpoint per frame,
    // so a second one for frame 600 would never be reached and the replay would end as stopped;
    // the older one is replaced.
    if (!replay_.checkpoints.empty() && replay_.checkpoints.back().frame == frame) replay_.checkpoints.pop_back();
    replay_.checkpoints.push_back({frame, gameStateHash(engine)});
    std::string error;
    const std::string text = replayText(replay_, &error);
    if (text.empty() || !ink::writeFileAtomically(file_, text, &error)) {
        std::fprintf(stderr, "error: the replay %s could not be written: %s\n", file_.c_str(), error.c_str());
        return false;
    }
    return true;
}

// The replay is written before the content fault is looked at, so a run ended by a fault still
// leaves one. Returns 1 when the writing fails or the content was at fault.
int finishRun(ink::Engine& engine, RunRecorder* recorder, std::optional<double> levelSeconds) {
    printRunSummary(engine, levelSeconds);
    if (recorder && !recorder->finish(engine)) return 1;
    if (engine.contentFaulted()) {
        std::fprintf(stderr, "error: %s\n", engine.library().firstFault().c_str());
        return 1;
    }
    return 0;
}

// Returns 0 when every checkpoint matched, kExitReplayDiffers at the first that did not, and 1 for
// a replay that is refused or stopped early.
int runReplay(const CommonOptions& common, const RunOptions& run) {
    const std::string& file = run.replay;
    std::string text, error;
    if (!ink::readInputFile(file, ink::kLargestInputFile, &text, &error)) return refuse(file, error);
    auto replay = parseReplay(text, &error);
    if (!replay) return refuse(file, error);
    if (replay->program != programVersion())
        return refuse(file, "made by inkblade " + replay->program + "; this is inkblade " + programVersion() +
                                ", which may play it differently: play it with the program that made it");
    const std::string content = hex(contentHash(common.contentDir));
    if (replay->content != content)
        return refuse(file, "made with other content (hash " + replay->content + "); the content folder " +
                                common.contentDir + " has hash " + content + ": play it with the content that made it");

    // Declared before the engine, so it is destroyed after it: the folder goes only once the
    // engine and its store are gone.
    const ScratchFolder scratch;
    if (scratch.path().empty()) return refuse(file, "no scratch folder could be made for its saves");
    CommonOptions inScratch = common;
    // addStandardModules reads this only while runFolderLock() holds no lock; with one held, the
    // store would take over that folder instead.
    inScratch.dataDir = scratch.path();

    std::unique_ptr<ink::Renderer> renderer;
    if (run.window) {
        renderer = ink::Renderer::openWindow({}, &error);
        if (!renderer) std::fprintf(stderr, "%s; replaying without a window\n", error.c_str());
    }
    ink::EngineConfig config;
    config.contentDir = common.contentDir;
    config.seed = replay->seed;
    config.headless = !renderer;
    ink::Engine engine(config);
    addStandardModules(engine, inScratch, /*headless=*/!renderer);
    // Has to come before the scene loads, since the scene reads its stored values as it starts.
    if (auto* store = engine.module<ink::StoreModule>(); store && !store->store().replaceAll(replay->store))
        return refuse(file, "its stored values could not be put in the scratch folder");
    if (renderer) engine.addModule(std::make_unique<ink::RenderModule>(*renderer));
    if (!engine.loadSceneNow(replay->scene, &error)) return refuse(file, error);
    if (replay->bot) Bot::attach(engine.scene(), {replay->human, replay->seed});
    if (replay->watch) RunWatch::attach(engine.scene());

    ink::ControlTape::play(std::move(replay->controls));
    ink::EventPump pump(renderer ? renderer->windowId() : 0);
    ink::InterfaceEvents interfaceEvents;
    std::size_t next = 0, focus = 0;
    long differs = -1;
    long lastMatch = 0;
    for (double dt : replay->frames) {
        if (renderer) {
            if (!pump.pump(interfaceEvents)) break;
            // The watcher's keys press nothing: the tape has the controls.
            ink::Input::releaseAll();
        }
        ink::ControlTape::betweenFrames();
        // A change marked 5 is due once five frames have run, so it reaches the engine ahead of
        // the sixth step, as when it was taped.
        for (; focus < replay->focus.size() && replay->focus[focus].frame <= engine.clock().frameCount(); ++focus)
            engine.notifyFocus(replay->focus[focus].focused);
        engine.step(dt);
        // A watched replay goes at the pace it was played; headless, at once.
        if (renderer) std::this_thread::sleep_for(std::chrono::duration<double>(dt));
        const std::uint64_t frame = engine.clock().frameCount();
        if (next < replay->checkpoints.size() && replay->checkpoints[next].frame == frame) {
            if (replay->checkpoints[next].hash != gameStateHash(engine)) {
                // The runs parted somewhere after the last match: with a match at 120 and a
                // difference at 180, the cause lies in frames 121 to 180.
                differs = static_cast<long>(frame);
                break;
            }
            lastMatch = static_cast<long>(frame);
            ++next;
        }
    }
    const int missed = ink::ControlTape::missed();
    ink::ControlTape::stop();
    printRunSummary(engine);

    nlohmann::ordered_json result;
    if (differs >= 0) {
        result["replay"] = "differs";
        result["first_differing_frame"] = differs;
        result["last_matching_frame"] = lastMatch;
    } else if (next < replay->checkpoints.size()) {
        result["replay"] = "stopped";  // the window was closed
        result["last_matching_frame"] = lastMatch;
    } else {
        result["replay"] = "match";
    }
    result["checkpoints"] = replay->checkpoints.size();
    // Reported beside the result, but leaves the verdict and the exit code as they are.
    if (missed > 0) result["controls_missed"] = missed;
    std::printf("%s\n", result.dump().c_str());
    std::fflush(stdout);
    if (differs >= 0) return kExitReplayDiffers;
    return result["replay"] == "match" ? 0 : 1;
}

}  // namespace inkblade
