// The windowed game: a resizable window drawn once per display refresh,
// the simulation stepped by the real time that passed (the clock runs the
// fixed physics steps that time owes, whatever the drawing rate), and the
// off-screen screenshot run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/inkblade/Commands.h"
#include "app/inkblade/ReplayRun.h"
#include "engine/log/Log.h"
#include "engine/platform/EventPump.h"
#include "engine/platform/WallClock.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/FrameTimes.h"
#include "engine/ui/Button.h"
#include "engine/ui/InterfaceEvents.h"
#include "game/dev/DevTools.h"
#include "game/player/Bot.h"

namespace inkblade {

namespace {

constexpr int kScreenshotWidth = 1280;
constexpr int kScreenshotHeight = 720;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kFramesBetweenPresses = 10;
// A stall (a dragged window, a breakpoint) must not become a jump.
constexpr double kLongestFrame = 0.1;

ink::EngineConfig configFor(const CommonOptions& common, const RunOptions& run, bool headless) {
    ink::EngineConfig config;
    config.contentDir = common.contentDir;
    config.seed = run.seed;
    config.headless = headless;
    config.dev = common.dev;
    // The developer's overlay and the run's closing figures time each frame.
    if (common.dev) config.wallClock = &ink::wallSeconds;
    return config;
}

std::string sceneFor(const ink::Engine& engine, const RunOptions& run) {
    return run.scene.empty() ? startScene(engine) : run.scene;
}

// With --bot in the window the bot plays every map the run reaches (a
// restart, the next map from the result panel), as a demo and for trying
// maps out; the player's own keys still work beside it.
class BotOnEveryMap : public ink::EngineModule {
public:
    explicit BotOnEveryMap(BotOptions options) : options_(options) {}
    void sceneLoaded(ink::Scene& scene) override {
        if (scene.findWithTag("Player")) Bot::attach(scene, options_);
    }

private:
    BotOptions options_;
};

bool done(ink::Engine& engine, const RunOptions& run) {
    if (engine.quitRequested()) return true;
    if (run.frames >= 0 && engine.clock().frameCount() >= static_cast<std::uint64_t>(run.frames)) return true;
    return run.seconds >= 0 && engine.clock().time() + 1e-9 >= run.seconds;
}

// With --dev, a windowed run ends with its frame lengths and work per frame
// (median, 95th percentile, longest) on stderr: how a run in the window is
// measured.
class FrameTimeReport {
public:
    void add(const ink::Engine& engine) {
        const ink::FrameTimes& t = engine.frameTimes();
        if (t.interval <= 0) return;
        intervals_.push_back(t.interval);
        work_.push_back(t.work);
    }
    void print() const {
        if (intervals_.empty()) return;
        auto line = [](const char* what, const std::vector<double>& v) {
            std::fprintf(stderr, "inkblade: %s ms: median %.2f, 95%% %.2f, longest %.2f over %zu frames\n", what,
                         ink::percentileOf(v, 0.5) * 1000, ink::percentileOf(v, 0.95) * 1000,
                         ink::percentileOf(v, 1.0) * 1000, v.size());
        };
        line("frame", intervals_);
        line("work per frame", work_);
    }

private:
    std::vector<double> intervals_;
    std::vector<double> work_;
};

int runScreenshot(const CommonOptions& common, const RunOptions& run) {
    std::string error;
    auto renderer = ink::Renderer::offscreen(kScreenshotWidth, kScreenshotHeight, &error);
    if (!renderer) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    ink::Engine engine(configFor(common, run, true));
    addStandardModules(engine, common, /*headless=*/true);
    addDevTools(engine, /*levelReadout=*/true);
    if (!engine.loadSceneNow(sceneFor(engine, run), &error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    // A picture of the bot's fight shows what a run looks like mid-play.
    if (run.bot) Bot::attach(engine.scene(), {run.human, run.seed});
    for (const std::string& name : run.press) {
        // Time for the screen before to settle (first runs, the intro).
        engine.runFrames(kFramesBetweenPresses);
        ink::Object* o = engine.scene().find(name);
        auto* button = o ? o->get<ink::Button>() : nullptr;
        if (!button) {
            std::fprintf(stderr, "error: no button named '%s' to press\n", name.c_str());
            return 1;
        }
        button->click();
    }
    if (run.frames >= 0)
        engine.runFrames(static_cast<int>(std::max(1L, run.frames)));
    else if (run.seconds >= 0)
        engine.runGameSeconds(run.seconds);
    else
        engine.runFrames(1);
    // Only the last frame is kept, so only it is drawn: drawing changes
    // nothing the next frame reads, and software pictures are slow to fill.
    renderer->draw(engine.scene());
    if (!renderer->savePng(run.screenshot, &error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    printRunSummary(engine);
    return 0;
}

}  // namespace

int runWindowed(const CommonOptions& common, const RunOptions& run) {
    if (!run.screenshot.empty()) return runScreenshot(common, run);

    std::string error;
    auto renderer = ink::Renderer::openWindow({}, &error);
    if (!renderer) {
        std::fprintf(stderr, "%s; running without a window\n", error.c_str());
        return runHeadless(common, run);
    }
    ink::Engine engine(configFor(common, run, false));
    // A recorded run goes without advertising, as its replay will.
    addStandardModules(engine, common, /*headless=*/false, /*withAds=*/run.record.empty());
    engine.addModule(std::make_unique<ink::RenderModule>(*renderer));
    if (run.bot) engine.addModule(std::make_unique<BotOnEveryMap>(BotOptions{run.human, run.seed}));
    addDevTools(engine, /*levelReadout=*/run.record.empty());
    FrameTimeReport frameReport;
    std::unique_ptr<RunRecorder> recorder;
    if (!run.record.empty()) {
        recorder = std::make_unique<RunRecorder>(run.record);
        recorder->beforeScene(engine, common, run);
    }
    const std::string scene = sceneFor(engine, run);
    if (!engine.loadSceneNow(scene, &error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    if (recorder) recorder->started(scene, run.bot, /*watch=*/false, run.human);

    ink::EventPump pump(renderer->windowId());
    ink::InterfaceEvents interfaceEvents;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (!done(engine, run)) {
        if (recorder) recorder->betweenFrames();
        if (!pump.pump(interfaceEvents)) break;
        const auto now = clock::now();
        const double dt = std::min(std::chrono::duration<double>(now - last).count(), kLongestFrame);
        last = now;
        engine.step(dt);
        frameReport.add(engine);
        if (recorder) recorder->stepped(engine, dt);
        // Vsync already paces the loop; where the display has none (a
        // virtual one) this keeps to 60 frames a second.
        const auto next = now + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(kFrameSeconds));
        if (clock::now() < next) std::this_thread::sleep_until(next - std::chrono::microseconds(500));
    }
    if (common.dev) frameReport.print();
    // After a content fault play went on, but nothing was saved; the exit
    // says why.
    return finishRun(engine, recorder.get());
}

}  // namespace inkblade
