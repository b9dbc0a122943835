/*
 * Runs the game frame by frame over one active scene and a list of modules, called in the order
 * they were added. The constructor sets up the shared services and an empty scene, then reads the
 * scene names; step() takes the clock, scene, scheduler and modules through a frame in a fixed
 * order. A change asked for with loadScene waits in pendingScene_ until the end of a step, while
 * loadSceneNow and loadSceneFromData go straight on to buildScene, which touches the old scene
 * only once the new objects are built.
 */
#include "engine/runtime/Engine.h"

#include <algorithm>
#include <atomic>

#include "engine/content/ContentError.h"
#include "engine/content/Data.h"
#include "engine/content/SceneBuilder.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/StaticState.h"

namespace ink {
namespace {
Engine* g_current = nullptr;

// Hands out the seconds since its last lap; does nothing without a clock,
// so a normal run reads none.
class Stopwatch {
public:
    // mark_ copies start_, which is declared before it and so already set: the clock is read once
    // and the first lap counts from the start.
    explicit Stopwatch(double (*clock)()) : clock_(clock), start_(clock ? clock() : 0), mark_(start_) {}
    // Adds to `into` instead of setting it, so one total can gather several parts of a frame.
    // Started at 10.0 with laps at 10.2 and 10.5, it hands out 0.2, then 0.3.
    void lap(double& into) {
        if (!clock_) return;
        const double now = clock_();
        into += now - mark_;
        mark_ = now;
    }
    double start() const { return start_; }
    double total() const { return clock_ ? clock_() - start_ : 0; }

private:
    double (*clock_)();
    double start_;
    double mark_;
};
}  // namespace

template <class F>
void Engine::forEachModule(F&& fn) {
    // By index: a module may be added during a pass (a body made by an
    // animation event brings the physics world); it joins the next pass.
    const std::size_t n = modules_.size();
    // Modules are held by pointer, so the one being called stays where it is even if an addition
    // makes the vector reallocate.
    for (std::size_t i = 0; i < n; ++i) fn(*modules_[i]);
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    if (g_current) log::error("a second engine was started while one is running");
    g_current = this;
    resetStaticState();
    random().reseed(config_.seed);
    scheduler_ = std::make_unique<Scheduler>(clock_);
    library_ = std::make_unique<Library>(config_.contentDir);
    // A nameless scene with build index -1, so that scene() and step() have something to work on
    // before the first load.
    scene_ = std::make_unique<Scene>(*this, "", -1);

    const std::string index = config_.contentDir + "/scenes/index.json";
    try {
        const Data d = readJson(index);
        const Data* list = d.find("scenes");
        if (!list || !list->isArray()) throw ContentError(index, "", "scenes", "expected a list of scene names");
        std::vector<std::string> names;
        for (const Data& n : list->items()) {
            // Names are added only after their checks, so the count so far is the index of the
            // entry being checked: a bad third entry is reported as scenes[2].
            const std::string field = "scenes[" + std::to_string(names.size()) + "]";
            if (!n.isString()) throw ContentError(index, "", field, "expected a scene name");
            if (!Library::isContentPath(n.asString()))
                throw ContentError(index, "", field, "scene name '" + n.asString() + "' leaves the content folder");
            names.push_back(n.asString());
        }
        // Taken over only when the whole list has passed; one bad entry leaves the engine with no
        // scene names at all.
        sceneNames_ = std::move(names);
    } catch (const ContentError& e) {
        // A content folder without scenes is fine for tests; one with a bad
        // index is not.
        if (e.message() != "cannot be read") log::error(e.what());
    }
}

Engine::~Engine() {
    // The scene is torn down while the modules, scheduler and library still exist, so components
    // can reach them as they go.
    if (scene_) {
        forEachModule([&](EngineModule& m) { m.sceneUnloading(*scene_); });
        scene_->teardown();
        scene_.reset();
    }
    // Set before the cache is emptied: a module that looks up another from its destructor must not
    // store a pointer that is about to dangle.
    closingModules_ = true;
    moduleCache_.clear();
    modules_.clear();
    scheduler_.reset();
    library_.reset();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::current() { return *g_current; }
Engine* Engine::currentOrNull() { return g_current; }

int Engine::buildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < sceneNames_.size(); ++i)
        if (sceneNames_[i] == name) return static_cast<int>(i);
    return -1;
}

bool Engine::loadScene(std::string_view name) {
    if (buildIndexOf(name) < 0) {
        log::error("no scene named '" + std::string(name) + "'");
        return false;
    }
    // Only notes the name; a later request in the same frame replaces it.
    pendingScene_ = name;
    return true;
}

bool Engine::loadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log::error("no scene number " + std::to_string(buildIndex));
        return false;
    }
    pendingScene_ = sceneNames_[static_cast<std::size_t>(buildIndex)];
    return true;
}

bool Engine::loadSceneNow(std::string_view name, std::string* error) {
    if (!Library::isContentPath(name)) {
        if (error) *error = "scene name '" + std::string(name) + "' leaves the content folder";
        return false;
    }
    if (buildIndexOf(name) < 0) {
        if (error) *error = "no scene named '" + std::string(name) + "'";
        return false;
    }
    const std::string file = config_.contentDir + "/scenes/" + std::string(name) + ".json";
    Data d;
    try {
        d = readJson(file);
    } catch (const ContentError& e) {
        if (error) *error = e.what();
        return false;
    }
    return buildScene(d, std::string(name), buildIndexOf(name), file, error);
}

bool Engine::loadSceneFromData(const Data& data, std::string_view name, std::string* error) {
    // The name doubles as the file label, and a name the index doesn't list gets build index -1.
    return buildScene(data, std::string(name), buildIndexOf(name), std::string(name), error);
}

bool Engine::buildScene(const Data& data, const std::string& name, int index, const std::string& file,
                        std::string* error) {
    std::vector<std::unique_ptr<Object>> roots;
    try {
        // Built before anything is torn down, so a content error returns with the old scene
        // untouched.
        roots = buildSceneRoots(data, *library_, file);
    } catch (const ContentError& e) {
        if (error) *error = e.what();
        return false;
    }
    // The old scene goes first, with deactivation; static state stays.
    forEachModule([&](EngineModule& m) { m.sceneUnloading(*scene_); });
    scene_->teardown();
    // From here until the new scene is made scene_ is null, so sceneEnded() handlers must not call
    // scene().
    scene_.reset();
    forEachModule([&](EngineModule& m) { m.sceneEnded(); });
    // Whatever slowed or paused time belonged to the old scene: the new one
    // starts at the base pace.
    clock_.clearRequests();
    scene_ = std::make_unique<Scene>(*this, name, index);
    scene_->adoptRoots(std::move(roots));
    forEachModule([&](EngineModule& m) { m.sceneLoaded(*scene_); });
    return true;
}

void Engine::applyPendingLoad() {
    if (pendingScene_.empty()) return;
    const std::string name = std::move(pendingScene_);
    // Cleared before loading, so a failed load isn't retried every frame, and a request made while
    // the new scene loads is kept for the next step.
    pendingScene_.clear();
    std::string error;
    // The game asked for a scene it cannot have: a fault of the content.
    if (!loadSceneNow(name, &error)) library_->noteFault(error);
}

void Engine::addModule(std::unique_ptr<EngineModule> module) { modules_.push_back(std::move(module)); }

std::size_t Engine::nextModuleSlot() {
    // Numbered as each kind is first asked for, by whichever engine and
    // thread asks first: the counter is shared by them all.
    static std::atomic<std::size_t> next{0};
    return next++;
}

void Engine::rememberModule(std::size_t slot, void* module) const {
    if (closingModules_) return;
    // Grows to at least 32 entries at once: slot 3 gives 32, slot 40 gives 41. New entries are
    // null, which module() reads as not found yet.
    if (slot >= moduleCache_.size()) moduleCache_.resize(std::max<std::size_t>(slot + 1, 32), nullptr);
    moduleCache_[slot] = module;
}

void Engine::step() { step(config_.frameTime); }

void Engine::step(double realSeconds) {
    const bool timed = config_.dev && config_.wallClock;
    Stopwatch watch(timed ? config_.wallClock : nullptr);
    FrameTimes t;
    if (timed) {
        // The first measured step has no earlier start, so its interval keeps its default.
        if (lastStepStart_ >= 0) t.interval = watch.start() - lastStepStart_;
        lastStepStart_ = watch.start();
    }
    clock_.beginFrame(realSeconds);
    forEachModule([&](EngineModule& m) { m.beginFrame(); });
    scene_->runFirstRuns();

    const int steps = clock_.takeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        clock_.beginFixedStep();
        scene_->physicsStep();
        // Closes the game's share before the modules step, so that t.physics receives only their
        // time.
        watch.lap(t.game);
        forEachModule([&](EngineModule& m) { m.fixedStep(clock_.fixedDeltaTime()); });
        watch.lap(t.physics);
        scheduler_->resumeFixedStep();
        clock_.endFixedStep();
        scene_->runFirstRuns();
    }

    scene_->frame();
    scheduler_->resumeTimed();
    watch.lap(t.game);
    forEachModule([&](EngineModule& m) { m.animate(clock_.deltaTime()); });
    watch.lap(t.animation);
    scene_->lateFrame();
    forEachModule([&](EngineModule& m) { m.lateFrame(); });
    watch.lap(t.game);
    forEachModule([&](EngineModule& m) { m.render(); });
    watch.lap(t.drawing);
    scheduler_->resumeEndOfFrame();
    scene_->flushDestroys();
    // Comes after every pass and the flush, so no pass of this frame runs half on the old scene
    // and half on the new.
    applyPendingLoad();
    watch.lap(t.game);
    t.work = watch.total();
    frameTimes_ = t;
}

void Engine::runFrames(int frames) {
    for (int i = 0; i < frames && !quitRequested_; ++i) step();
}

void Engine::runGameSeconds(double seconds, int maxFrames) {
    const double end = clock_.time() + seconds;
    // The small margin keeps a rounding error from costing an extra frame when the time lands a
    // hair short of the end. maxFrames ends the loop if game time stands still.
    for (int i = 0; i < maxFrames && clock_.time() + 1e-9 < end && !quitRequested_; ++i) step();
}

void Engine::notifyFocus(bool focused) {
    forEachModule([&](EngineModule& m) { m.focusChanged(focused); });
    std::vector<Component*> all;
    scene_->findAll<Component>(all);
    // Tested just before each call, so a component switched off by an earlier one's handler is
    // skipped.
    for (Component* c : all)
        if (c->isActiveAndEnabled()) c->onFocus(focused);
}

}  // namespace ink
