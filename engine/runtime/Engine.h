// The running engine: clock, routines, content library, the active scene and
// the modules (physics, animation, drawing, sound...) plugged into the frame.
//
// One frame, the same headless and in a window:
//   1. input; the clocks advance (game time by the time scale)
//   2. pending first runs
//   3. physics steps owed by the fixed-step store (none while the time
//      scale or the step length is 0, at most Clock::maxStepsPerFrame):
//      onPhysicsStep -> modules' step (bodies, contacts, areas) -> routines
//      waiting for the step
//   4. first runs of anything made during the steps, then onFrame
//   5. routines whose waits ended, then delayed calls
//   6. animation
//   7. onLateFrame, then the modules' late pass (cameras, particles, audio)
//   8. drawing (nothing headless)
//   9. end-of-frame routines
//  10. destruction asked for during the frame; a requested scene load
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/content/Library.h"
#include "engine/runtime/FrameTimes.h"
#include "engine/scene/Scene.h"
#include "engine/time/Clock.h"
#include "engine/time/Scheduler.h"

namespace ink {

struct EngineConfig {
    std::string contentDir = INK_CONTENT_DIR;
    std::uint64_t seed = 1;
    // Real seconds per frame when the caller does not measure them (headless).
    double frameTime = 1.0 / 60.0;
    bool headless = true;
    // Developer keys and readouts.
    bool dev = false;
    // Seconds on a steady wall clock (the platform's wallSeconds); with dev
    // and a clock, each frame's time split is measured (frameTimes()).
    double (*wallClock)() = nullptr;
};

class Data;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void beginFrame() {}
    virtual void fixedStep(float /*seconds*/) {}
    virtual void animate(float /*seconds*/) {}
    virtual void lateFrame() {}
    virtual void render() {}
    virtual void sceneLoaded(Scene&) {}
    virtual void sceneUnloading(Scene&) {}
    // The old scene's objects are gone and the next scene is not built yet.
    virtual void sceneEnded() {}
    // The window gained (true) or lost focus.
    virtual void focusChanged(bool /*focused*/) {}
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that is running; there is one at a time.
    static Engine& current();
    static Engine* currentOrNull();

    const EngineConfig& config() const { return config_; }
    Clock& clock() { return clock_; }
    Scheduler& scheduler() { return *scheduler_; }
    Library& library() { return *library_; }
    Scene& scene() { return *scene_; }
    // The last frame's time split; all zero unless config() has dev and a
    // wall clock.
    const FrameTimes& frameTimes() const { return frameTimes_; }

    // Scenes by name and build number, as content/scenes/index.json lists
    // them. Loading happens at the end of the frame; false (and an error)
    // for a scene that does not exist.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    // Loads at once (the runner and tests); on failure the old scene stays
    // and `error` says why.
    bool loadSceneNow(std::string_view name, std::string* error = nullptr);
    // Builds a scene from parsed data, for tests and tools.
    bool loadSceneFromData(const Data& data, std::string_view name, std::string* error = nullptr);
    int sceneCount() const { return static_cast<int>(sceneNames_.size()); }
    const std::vector<std::string>& sceneNames() const { return sceneNames_; }
    int buildIndexOf(std::string_view name) const;

    void addModule(std::unique_ptr<EngineModule> module);
    template <class M>
    M* module() const {
        // Game code asks for its modules many times a frame (every physics
        // query finds the world); the first match of each kind is kept, as
        // modules only ever join at the end until the engine closes.
        const std::size_t slot = moduleSlot<M>();
        if (slot < moduleCache_.size() && moduleCache_[slot]) return static_cast<M*>(moduleCache_[slot]);
        for (const auto& m : modules_)
            if (auto* t = dynamic_cast<M*>(m.get())) {
                rememberModule(slot, t);
                return t;
            }
        return nullptr;
    }

    // One frame of `realSeconds` (config().frameTime when not given).
    void step();
    void step(double realSeconds);
    void runFrames(int frames);
    // Frames until `seconds` of game time have passed (or `maxFrames`).
    void runGameSeconds(double seconds, int maxFrames = 1 << 30);

    // Whether content failed after its scene loaded (a resource the game
    // loads late, a scene it moves to): the run is no longer the one its
    // content describes. See Library::noteFault.
    bool contentFaulted() const { return library_->faultCount() > 0; }

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Window focus changed: every running component hears of it.
    void notifyFocus(bool focused);

private:
    template <class M>
    static std::size_t moduleSlot() {
        static const std::size_t slot = nextModuleSlot();
        return slot;
    }
    static std::size_t nextModuleSlot();
    void rememberModule(std::size_t slot, void* module) const;
    void applyPendingLoad();
    template <class F>
    void forEachModule(F&& fn);
    bool buildScene(const Data& data, const std::string& name, int index, const std::string& file, std::string* error);

    EngineConfig config_;
    FrameTimes frameTimes_;
    // Wall-clock start of the last measured step, in seconds; < 0 before one.
    double lastStepStart_ = -1;
    Clock clock_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<Library> library_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    // By module kind (moduleSlot), the module module<M>() found; emptied
    // and no longer filled once the engine starts closing its modules.
    mutable std::vector<void*> moduleCache_;
    bool closingModules_ = false;
    std::vector<std::string> sceneNames_;
    std::string pendingScene_;
    bool quitRequested_ = false;
};

// Shorthands for game code.
inline Clock& clock() { return Engine::current().clock(); }
inline Scene& scene() { return Engine::current().scene(); }
inline Library& library() { return Engine::current().library(); }
inline Object* find(std::string_view name) { return scene().find(name); }
inline void destroy(Object& o, float delay = 0) { scene().destroy(o, delay); }

}  // namespace ink
