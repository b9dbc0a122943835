// One frame of 50 stick figures on a ground, drawn by the software
// renderer at 1280x720, against clearing and presenting an empty frame in
// the same run. Read the ratio of the two, not the times.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/content/Data.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"

namespace {

std::string figures(int count) {
    std::string objects = R"({"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 8}]},
      {"name": "Ground", "position": [0, -6], "components": [{"type": "ShapeRenderer", "size": [40, 2]}]})";
    for (int i = 0; i < count; ++i) {
        const float x = -13.0f + 26.0f * static_cast<float>(i) / static_cast<float>(count - 1);
        const float y = -3.5f + static_cast<float>(i % 5);
        objects += R"(, {"name": "F)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
                   R"(], "components": [{"type": "Figure"}], "children": [{"name": "Bones", "children": [{"name": "Hip", "children": [
          {"name": "Chest", "position": [0, 1.1], "children": [{"name": "Head", "position": [0, 0.55]},
             {"name": "ArmL", "position": [-0.35, -0.5], "children": [{"name": "HandL", "position": [-0.2, -0.5]}]},
             {"name": "ArmR", "position": [0.4, -0.45], "children": [{"name": "HandR", "position": [0.35, -0.4]}]}]},
          {"name": "KneeL", "position": [-0.25, -0.6], "children": [{"name": "FootL", "position": [-0.05, -0.65]}]},
          {"name": "KneeR", "position": [0.3, -0.6], "children": [{"name": "FootR", "position": [0.1, -0.65]}]}]}]}]})";
    }
    return R"({"objects": [)" + objects + "]}";
}

void run(benchmark::State& state, int count) {
    ink::log::setQuiet(true);
    std::string error;
    auto renderer = ink::Renderer::offscreen(1280, 720, &error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    ink::EngineConfig config;
    config.headless = true;
    ink::Engine engine(config);
    ink::Data d;
    ink::Data::parseJson(count > 0 ? figures(count) : R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"}]}]})", d, error);
    if (!engine.loadSceneFromData(d, "Bench", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.step();
    for (auto _ : state) {
        renderer->draw(engine.scene());
        renderer->present();
    }
}

void EmptyFrame(benchmark::State& state) { run(state, 0); }
void FiftyFigures(benchmark::State& state) { run(state, 50); }

}  // namespace

BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(FiftyFigures)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
