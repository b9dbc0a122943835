// One frame of 50 stick figures on a ground, one of a location's backdrop (a
// fading sky, three rolling skylines, strewn speckles, see-through rays)
// behind a few figures with the camera travelling, and that backdrop under a
// map's heads-up display (panels with labels over them), drawn by the
// software renderer at 1280x720, against clearing and presenting an empty
// frame in the same run. Read the ratios, not the times; the triangles and
// draw calls per frame are counted beside them. With INK_BENCH_WINDOW=1 the
// frames go to a window through SDL's own choice of renderer (OpenGL where
// there is one) without vsync instead: the painter batches differently there.
//
// BossFight draws the game as it ships: "map24 Boss" played by the bot from
// the save a campaign has after map 23, its boss come, each frame stepped
// and then drawn at 1280x720, the drawing alone timed frame by frame:
// median and 95th percentile of a frame's drawing, the vertices and the
// draw calls it sent.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/core/Ratios.h"

#include "bench/support/Play.h"
#include "engine/content/Data.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"

namespace {

// Hills as one repeating outline, `bumps` a period.
std::string skyline(const char* name, float parallax, float period, float height, int bumps, const char* color,
                    int order) {
    std::string pts;
    for (int i = 0; i <= bumps; ++i) {
        const float x = period * static_cast<float>(i) / static_cast<float>(bumps);
        const float y = height + (i % 2 ? 1.5f : 0.0f) + static_cast<float>(i % 3) * 0.4f;
        pts += (i ? ", [" : "[") + std::to_string(x) + ", " + std::to_string(y) + "]";
    }
    return std::string(R"(, {"name": ")") + name +
           R"(", "components": [{"type": "Silhouette", "base": -1.5, "period": )" + std::to_string(period) +
           R"(, "color": ")" + color + R"(", "sortingOrder": )" + std::to_string(order) + R"(, "parallax": [)" +
           std::to_string(parallax) + R"(, 1], "points": [)" + pts + "]}]}";
}

std::string backdrop() {
    std::string objects =
        R"({"name": "Sky", "components": [{"type": "Sky", "top": "#ee9c52", "bottom": "#fbe4b4", "horizon": 1.5, "sortingOrder": -100}]})";
    objects += skyline("Far", 0.15f, 60, 0, 12, "#edc08a", -90);
    objects += skyline("Mid", 0.4f, 30, -1, 8, "#d09258", -80);
    objects += skyline("Near", 0.6f, 36, -2, 10, "#e0a766", -76);
    for (int i = 0; i < 5; ++i)
        objects +=
            R"(, {"name": "Ray", "position": [)" + std::to_string(-8 + 4 * i) +
            R"(, 4], "components": [{"type": "ShapeRenderer", "size": [2.4, 30], "color": [1.0, 0.96, 0.78, 0.25], "sortingOrder": -88}]})";
    objects +=
        R"(, {"name": "Fill", "position": [0, -6], "components": [{"type": "ShapeRenderer", "size": [70, 10], "color": "#d8a463", "sortingOrder": -60}]},
      {"name": "Texture 1", "components": [{"type": "Speckles", "size": [64, 3.6], "offset": [0, -2.1], "count": 110, "radius": [0.06, 0.14], "stretch": [3.2, 0.5], "seed": 19, "color": "#c08a50", "sortingOrder": -59}]},
      {"name": "Texture 2", "components": [{"type": "Speckles", "size": [64, 3.6], "offset": [0, -2.1], "count": 70, "radius": [0.04, 0.1], "stretch": [2.2, 0.6], "seed": 23, "color": "#ecc08a", "sortingOrder": -59}]})";
    return objects;
}

// Ten panels with a label on each, as a map's heads-up display has: the
// labels come between shapes in the drawing order.
std::string hud() {
    const char* labels[] = {"x12",       "1250",     "Wave 3/5", "Уровень 7", "PAUSE",
                            "120 / 120", "Combo x4", "00:42",    "Босс",      "+35"};
    std::string objects =
        R"({"name": "Canvas", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": [)";
    for (int i = 0; i < 10; ++i) {
        const std::string at = "[" + std::to_string(-540 + 120 * i) + ", -40]";
        objects +=
            std::string(i ? ", " : "") + R"({"name": "Panel )" + std::to_string(i) +
            R"(", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": )" +
            at +
            R"(, "sizeDelta": [110, 48]}, {"type": "Image", "color": [0.1, 0.1, 0.12, 0.6]}], "children": [{"name": "Label", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Text", "text": ")" +
            labels[i] + R"(", "fontSize": 24, "color": [1, 1, 1, 1]}]}]})";
    }
    return objects + "]}";
}

std::string figures(int count, bool withBackdrop, bool withHud = false) {
    std::string objects =
        R"({"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 8}]},
      {"name": "Ground", "position": [0, -6], "components": [{"type": "ShapeRenderer", "size": [40, 2]}]})";
    for (int i = 0; i < count; ++i) {
        const float x = -13.0f + 26.0f * static_cast<float>(i) / static_cast<float>(count - 1);
        const float y = -3.5f + static_cast<float>(i % 5);
        objects +=
            R"(, {"name": "F)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) + ", " +
            std::to_string(y) +
            R"(], "components": [{"type": "Figure"}], "children": [{"name": "Bones", "children": [{"name": "Hip", "children": [
          {"name": "Chest", "position": [0, 1.1], "children": [{"name": "Head", "position": [0, 0.55]},
             {"name": "ArmL", "position": [-0.35, -0.5], "children": [{"name": "HandL", "position": [-0.2, -0.5]}]},
             {"name": "ArmR", "position": [0.4, -0.45], "children": [{"name": "HandR", "position": [0.35, -0.4]}]}]},
          {"name": "KneeL", "position": [-0.25, -0.6], "children": [{"name": "FootL", "position": [-0.05, -0.65]}]},
          {"name": "KneeR", "position": [0.3, -0.6], "children": [{"name": "FootR", "position": [0.1, -0.65]}]}]}]}]})";
    }
    if (withBackdrop) objects += ", " + backdrop();
    if (withHud) objects += ", " + hud();
    return R"({"objects": [)" + objects + "]}";
}

// The camera slides as in a fight, so every layer moves every frame and no
// picture of the last frame could simply be shown again.
void run(benchmark::State& state, int count, bool withBackdrop, bool withHud = false) {
    ink::log::setQuiet(true);
    std::string error;
    const char* window = std::getenv("INK_BENCH_WINDOW");
    auto renderer = window && std::string(window) == "1"
                        ? ink::Renderer::openWindow({"render bench", 1280, 720, /*vsync=*/false}, &error)
                        : ink::Renderer::offscreen(1280, 720, &error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    ink::EngineConfig config;
    config.headless = true;
    ink::Engine engine(config);
    ink::Data d;
    const std::string empty = R"({"objects": [{"name": "Main Camera", "components": [{"type": "Camera"}]}]})";
    ink::Data::parseJson(count > 0 || withBackdrop ? figures(count, withBackdrop, withHud) : empty, d, error);
    if (!engine.loadSceneFromData(d, "Bench", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.step();
    ink::Object* camera = engine.scene().find("Main Camera");
    long frames = 0, triangles = 0, drawCalls = 0;
    for (auto _ : state) {
        if (camera && withBackdrop) camera->transform().setPosition({static_cast<float>(frames % 240) * 0.05f, 0, -10});
        renderer->draw(engine.scene());
        renderer->present();
        ++frames;
        triangles += renderer->lastFrameCost().triangles;
        drawCalls += renderer->lastFrameCost().drawCalls;
    }
    if (frames > 0) {
        state.counters["triangles"] = static_cast<double>(triangles) / static_cast<double>(frames);
        state.counters["draw_calls"] = static_cast<double>(drawCalls) / static_cast<double>(frames);
    }
}

std::unique_ptr<ink::Renderer> openRenderer(std::string* error) {
    const char* window = std::getenv("INK_BENCH_WINDOW");
    return window && std::string(window) == "1"
               ? ink::Renderer::openWindow({"render bench", 1280, 720, /*vsync=*/false}, error)
               : ink::Renderer::offscreen(1280, 720, error);
}

constexpr int kBossFrames = 600;
void BossFight(benchmark::State& state) {
    std::string error;
    auto renderer = openRenderer(&error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> ms;
    long vertices = 0, drawCalls = 0;
    for (auto _ : state) {
        bench::Play play({"map24 Boss", "tests/saves/after-map23.json", 0});
        if (!play.runUntil(bench::Play::bossArrived, 180)) {
            state.SkipWithError("the boss never came");
            return;
        }
        double total = 0;
        for (int i = 0; i < kBossFrames && bench::Play::running(); ++i) {
            bench::stepOnce(play.engine());
            const auto t0 = std::chrono::steady_clock::now();
            renderer->draw(play.engine().scene());
            renderer->present();
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            total += s;
            ms.push_back(s * 1e3);
            vertices += renderer->lastFrameCost().triangles * 3;
            drawCalls += renderer->lastFrameCost().drawCalls;
        }
        state.SetIterationTime(total);
    }
    if (ms.empty()) return;
    const auto frames = static_cast<double>(ms.size());
    std::sort(ms.begin(), ms.end());
    state.counters["frames"] = frames;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    state.counters["vertices"] = static_cast<double>(vertices) / frames;
    state.counters["draw_calls"] = static_cast<double>(drawCalls) / frames;
}

void EmptyFrame(benchmark::State& state) { run(state, 0, false); }
void FiftyFigures(benchmark::State& state) { run(state, 50, false); }
void LocationBackdrop(benchmark::State& state) { run(state, 8, true); }
void BackdropUnderHud(benchmark::State& state) { run(state, 8, true, true); }

}  // namespace

BENCHMARK(EmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(FiftyFigures)->Unit(benchmark::kMicrosecond);
BENCHMARK(LocationBackdrop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BackdropUnderHud)->Unit(benchmark::kMicrosecond);
BENCHMARK(BossFight)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    return inkbench::runWithRatios(argc, argv,
                                   {{"fifty figures / empty frame", "FiftyFigures", "EmptyFrame"},
                                    {"location backdrop / empty frame", "LocationBackdrop", "EmptyFrame"},
                                    {"backdrop under a HUD / empty frame", "BackdropUnderHud", "EmptyFrame"}});
}
