// The windowed game: a resizable window drawn once per display refresh,
// the simulation stepped by the real time that passed (the clock runs the
// fixed physics steps that time owes, whatever the drawing rate), and the
// off-screen screenshot run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/inkblade/Commands.h"
#include "app/inkblade/ReplayRun.h"
#include "engine/log/Log.h"
#include "engine/platform/EventPump.h"
#include "engine/platform/WallClock.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/FrameTimes.h"
#include "engine/store/SqliteStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/InterfaceEvents.h"
#include "engine/ui/RectTransform.h"
#include "game/dev/DevTools.h"
#include "game/levels/Bot.h"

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
    int width = kScreenshotWidth, height = kScreenshotHeight;
    if (!run.size.empty()) {
        char x = 0;
        std::istringstream(run.size) >> width >> x >> height;
    }
    auto renderer = ink::Renderer::offscreen(width, height, &error);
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

// A game in a window, from its first frame to its last. It lives on the
// heap: in the browser the page calls one frame at a time, long after the
// function that started the game has returned.
class WindowedGame {
public:
    WindowedGame(const CommonOptions& common, const RunOptions& run, std::unique_ptr<ink::Renderer> renderer)
        : common_(common), run_(run), renderer_(std::move(renderer)), engine_(configFor(common, run, false)) {}

    bool start(std::string* error) {
        // A recorded run goes without advertising, as its replay will.
        addStandardModules(engine_, common_, /*headless=*/false, /*withAds=*/run_.record.empty());
        engine_.addModule(std::make_unique<ink::RenderModule>(*renderer_));
        if (run_.bot) engine_.addModule(std::make_unique<BotOnEveryMap>(BotOptions{run_.human, run_.seed}));
        addDevTools(engine_, /*levelReadout=*/run_.record.empty());
        if (!run_.record.empty()) {
            recorder_ = std::make_unique<RunRecorder>(run_.record);
            recorder_->beforeScene(engine_, common_, run_);
        }
        const std::string scene = sceneFor(engine_, run_);
        if (!engine_.loadSceneNow(scene, error)) return false;
        if (recorder_) recorder_->started(scene, run_.bot, /*watch=*/false, run_.human);
        pump_ = std::make_unique<ink::EventPump>(renderer_->windowId());
        last_ = clock::now();
        return true;
    }

    // One frame: events, then the simulation stepped by the time that
    // passed. False once the run is over.
    bool frame() {
        if (done(engine_, run_)) return false;
        if (recording()) recorder_->betweenFrames();
        if (!pump_->pump(interfaceEvents_)) return false;
        const auto now = clock::now();
        const double dt = std::min(std::chrono::duration<double>(now - last_).count(), kLongestFrame);
        last_ = now;
        engine_.step(dt);
        frameReport_.add(engine_);
        if (recording()) recorder_->stepped(engine_, dt);
        frameStarted_ = now;
        return true;
    }

    // Vsync already paces the loop; where the display has none (a virtual
    // one) this keeps to 60 frames a second.
    void waitForNextFrame() const {
        const auto next =
            frameStarted_ + std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(kFrameSeconds));
        if (clock::now() < next) std::this_thread::sleep_until(next - std::chrono::microseconds(500));
    }

    // The page was hidden or shown again: the same as the window losing
    // focus (the store flushes), and the time away is not played.
    void setVisible(bool visible) {
        engine_.notifyFocus(visible);
        last_ = clock::now();
    }

    int finish() {
        if (common_.dev) frameReport_.print();
        // After a content fault play went on, but nothing was saved; the
        // exit says why.
        return finishRun(engine_, recording() ? recorder_.get() : nullptr);
    }

    // Writes the replay of the run so far and stops recording, while the
    // game plays on: the page's "Save replay", for a bug report made in the
    // middle of a fight. False without a recording or when it could not be
    // written.
    bool saveReplay() {
        if (!recording()) return false;
        replaySaved_ = true;
        return recorder_->finish(engine_);
    }

    ink::Engine& engine() { return engine_; }

private:
    using clock = std::chrono::steady_clock;
    CommonOptions common_;
    RunOptions run_;
    std::unique_ptr<ink::Renderer> renderer_;
    ink::Engine engine_;
    std::unique_ptr<RunRecorder> recorder_;
    bool replaySaved_ = false;
    bool recording() const { return recorder_ && !replaySaved_; }
    FrameTimeReport frameReport_;
    std::unique_ptr<ink::EventPump> pump_;
    ink::InterfaceEvents interfaceEvents_;
    clock::time_point last_{};
    clock::time_point frameStarted_{};
};

#ifdef __EMSCRIPTEN__
// The page's one game; it is never destroyed, since the page only ends
// when the tab goes.
WindowedGame* pageGame = nullptr;

void pageFrame(void*) {
    if (pageGame->frame()) return;
    emscripten_cancel_main_loop();
    pageGame->finish();
}
#endif

}  // namespace

int runWindowed(const CommonOptions& common, const RunOptions& run) {
    if (!run.screenshot.empty()) return runScreenshot(common, run);

    std::string error;
    auto renderer = ink::Renderer::openWindow({}, &error);
    if (!renderer) {
        std::fprintf(stderr, "%s; running without a window\n", error.c_str());
        return runHeadless(common, run);
    }
#ifdef __EMSCRIPTEN__
    // The data folder is in memory; the page copies it to IndexedDB.
    ink::setStoreCommitHook([] { EM_ASM(if (Module.inkStoreCommitted) Module.inkStoreCommitted();); });
#endif
    auto game = std::make_unique<WindowedGame>(common, run, std::move(renderer));
    if (!game->start(&error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
#ifdef __EMSCRIPTEN__
    // The browser draws between frames, so a loop here would hold the page
    // still: it calls us once per display refresh instead. This does not
    // return.
    pageGame = game.release();
    emscripten_set_main_loop_arg(pageFrame, nullptr, 0, 1);
    return 0;
#else
    while (game->frame()) game->waitForNextFrame();
    return game->finish();
#endif
}

}  // namespace inkblade

#ifdef __EMSCRIPTEN__
// What the page calls: visibility, and what its tests read.
extern "C" {

EMSCRIPTEN_KEEPALIVE void inkblade_page_visible(int visible) {
    if (!inkblade::pageGame) return;
    if (visible) {
        inkblade::pageGame->setVisible(true);
        emscripten_resume_main_loop();
    } else {
        emscripten_pause_main_loop();
        inkblade::pageGame->setVisible(false);
    }
}

// The page's "Save replay": 1 once the replay so far is written to the file
// --record named.
EMSCRIPTEN_KEEPALIVE int inkblade_page_save_replay() {
    return inkblade::pageGame && inkblade::pageGame->saveReplay() ? 1 : 0;
}

// The run's summary as the headless run prints it, as it stands now.
EMSCRIPTEN_KEEPALIVE const char* inkblade_page_summary() {
    static std::string text;
    text = inkblade::pageGame ? inkblade::runSummaryText(inkblade::pageGame->engine()) : "null";
    return text.c_str();
}

// Where an active interface element of that name or path is on the
// picture, in pixels from the top-left corner: "[x, y, width, height]", or
// "null".
EMSCRIPTEN_KEEPALIVE const char* inkblade_page_rect(const char* name) {
    static std::string text;
    text = "null";
    if (!inkblade::pageGame) return text.c_str();
    // "PATH/[i]/[j]": the j-th child of the i-th child of what PATH names,
    // for rows the game builds as it runs.
    std::string path(name);
    std::vector<std::size_t> indexes;
    for (std::size_t at; (at = path.rfind("/[")) != std::string::npos && path.back() == ']';) {
        indexes.insert(indexes.begin(), std::strtoul(path.c_str() + at + 2, nullptr, 10));
        path.resize(at);
    }
    ink::Object* o = inkblade::pageGame->engine().scene().find(path);
    for (std::size_t i : indexes) o = o && i < o->childCount() ? o->child(i) : nullptr;
    const auto* rect = o && o->activeInHierarchy() ? o->get<ink::RectTransform>() : nullptr;
    if (!rect) return text.c_str();
    const float scale = ink::RectTransform::canvasScale;
    const ink::Rect r = rect->canvasRect();
    const float pictureHeight = ink::RectTransform::canvasSize.y * scale;
    char buf[128];
    std::snprintf(buf, sizeof buf, "[%.1f,%.1f,%.1f,%.1f]", r.x * scale, pictureHeight - (r.y + r.height) * scale,
                  r.width * scale, r.height * scale);
    text = buf;
    return text.c_str();
}

}  // extern "C"
#endif
