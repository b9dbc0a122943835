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

class SceneFixture : public ::testing::Test {
protected:
    // With dev, the developer keys work (as with --dev).
    explicit SceneFixture(std::string contentDir = INK_CONTENT_DIR, bool dev = false);
    ~SceneFixture() override;

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }
    Clock& clock() { return engine_->clock(); }

    // Builds the scene from JSON text ({"objects": [...]}); fails the test
    // with the loader's message if it does not load.
    void loadSceneJson(const std::string& json);
    void frames(int n) { engine_->runFrames(n); }
    void seconds(double s) { engine_->runGameSeconds(s); }

    LogCapture log;

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace ink::test
