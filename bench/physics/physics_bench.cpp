// N loose bodies and M limp eleven-part figures stepped through the engine
// (transforms pushed and pulled, contacts dispatched) against the same
// bodies, shapes and joints in a bare Box2D world, 60 steps from the same
// start on both sides.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "bench/support/BareWorld.h"

#include <memory>
#include <string>
#include <vector>

#include <chrono>
#include "engine/content/Data.h"
#include "engine/log/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"

namespace {

using bench::bareWorld;
using bench::Layout;
using bench::layoutOf;

constexpr int kSteps = 60;
constexpr float kStep = 0.02f;

std::string sceneJson(int loose, int figures) {
    std::string s = R"({"objects": [{"name": "Ground", "position": [0, -0.5],
        "components": [{"type": "BoxCollider", "size": [400, 1]}]})";
    for (int i = 0; i < loose; ++i) {
        const float x = -60.0f + static_cast<float>(i % 100) * 1.2f;
        const float y = 1.0f + static_cast<float>(i / 100) * 1.0f;
        const bool box = i % 2 == 0;
        s += ",{\"name\": \"L" + std::to_string(i) + "\", \"position\": [" + std::to_string(x) + ", " +
             std::to_string(y) + "], \"components\": [{\"type\": \"Body\", \"mass\": 1}, " +
             (box ? R"({"type": "BoxCollider", "size": [0.5, 0.5]})" : R"({"type": "CircleCollider", "radius": 0.3})") +
             "]}";
    }
    for (int i = 0; i < figures; ++i) {
        const float x = 70.0f + static_cast<float>(i) * 2.5f;
        s += ",{\"name\": \"F" + std::to_string(i) + "\", \"position\": [" + std::to_string(x) +
             ", 1.5], \"children\": [{\"template\": \"Rig/StickFigure\"}]}";
    }
    return s + "]}";
}

struct EngineScene {
    EngineScene(int loose, int figures) {
        ink::log::setQuiet(true);
        ink::EngineConfig c;
        c.headless = true;
        engine = std::make_unique<ink::Engine>(c);
        json = sceneJson(loose, figures);
    }
    void load() {
        ink::Data d;
        std::string error;
        if (!ink::Data::parseJson(json, d, error) || !engine->loadSceneFromData(d, "Bench", &error))
            throw std::runtime_error(error);
        std::vector<ink::Body*> bodies;
        engine->scene().findAll<ink::Body>(bodies);
        for (ink::Body* b : bodies) b->setSimulated(true);
    }
    std::unique_ptr<ink::Engine> engine;
    std::string json;
};

// Both sides run in every iteration, one after the other, so a busy machine
// slows them alike; the ratio counter is engine time over bare time.
void BM_EngineVsBare(benchmark::State& state) {
    EngineScene s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    s.load();
    const Layout layout = layoutOf(s.engine->scene());
    double engineSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        s.load();
        s.engine->step(kStep);  // the first step attaches every collider: not the steady cost
        auto w = bareWorld(layout);
        w->Step(kStep, 8, 3);
        bench::timeBoth(state, *s.engine, *w, kSteps, kStep, engineSeconds, bareSeconds);
    }
    bench::reportBoth(state, kSteps, engineSeconds, bareSeconds, "engine_us/step");
}
BENCHMARK(BM_EngineVsBare)
    ->Args({50, 5})
    ->Args({200, 10})
    ->Args({600, 30})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
