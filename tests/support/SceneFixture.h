// A headless engine for tests: a small scene built from code or from JSON
// text, an exact clock (1/60 s frames), a log capture and fresh static state.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"

namespace ink::test {

EngineConfig testConfig(std::string contentDir = INK_CONTENT_DIR);

// Loads JSON text ({"objects": [...]}) into `engine` as the scene `name`;
// returns the parser's or the loader's message, empty when the scene loaded.
std::string loadScene(Engine& engine, const std::string& json, const std::string& name = "Test");

class SceneFixture : public ::testing::Test {
protected:
    // With dev, the developer keys work (as with --dev).
    explicit SceneFixture(std::string contentDir = INK_CONTENT_DIR, bool dev = false);
    ~SceneFixture() override;

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }
    Clock& clock() { return engine_->clock(); }

    // Builds the scene from JSON text; fails the test with the loader's
    // message if it does not load.
    void loadSceneJson(const std::string& json, const std::string& name = "Test");
    // A shipped map scene with its spawners switched off, so that the test
    // places the enemies itself; fails the test if the scene does not load.
    void loadMapWithoutSpawners(const std::string& name);
    // The message of JSON text that must not load, loaded as the scene
    // "Broken" (the name that content messages start with).
    std::string loadError(const std::string& json) { return loadScene(*engine_, json, "Broken"); }
    // The library's resource at `path`, loaded as a B and seen as the kind
    // T; the test fails where it is missing or of another kind.
    template <class T, class B = T>
    T* asset(const std::string& path) {
        T* t = dynamic_cast<T*>(engine_->library().load<B>(path));
        EXPECT_NE(t, nullptr) << path;
        return t;
    }
    void frames(int n) { engine_->runFrames(n); }
    void seconds(double s) { engine_->runGameSeconds(s); }

    LogCapture log;

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace ink::test
