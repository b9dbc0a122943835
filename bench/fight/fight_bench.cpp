// A fight frame: 20 live enemies on the battleground and 30 ragdolls in the
// body holder, stepped through the engine (enemy logic, transforms, contacts,
// routines) against a copy of the engine's own Box2D world, one physics
// step per frame on both sides, with the awake bodies, joints and touching
// contacts of both printed so that a reader sees where they part: the copy
// starts without the engine's contacts and their warm-start impulses (Box2D
// cannot copy them) and its bodies' sleep timers from zero, so it does other
// work than the engine's world, and the ratio against it is not the
// engine's overhead. For that, bench/callgrind.sh sets the same frames
// against the engine's own b2World::Step inside them, and
// bench/play/frame_vs_step.sh does so for real play on every map. The heap allocations of
// a steady fight frame; how fast the bot plays map 1 headless, what real
// play on map 1 and the boss map allocates, and what drawing that play
// costs a frame.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "bench/support/BareWorld.h"
#include "engine/physics/WorldImpl.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/Data.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/math/Vec.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneOrder.h"
#include "game/enemies/Enemy.h"
#include "game/levels/Bot.h"
#include "game/levels/Map.h"
#include "tests/support/AllocationCounter.h"

namespace {

constexpr int kSteps = 60;
constexpr float kStep = 0.02f;
constexpr int kLive = 20;
constexpr int kDead = 30;

// A map's services with no player and no level running: the enemies stand
// and idle, and the holder keeps every body (it trims only while a level runs).
const char* const kFightScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "PoolObjects", "components": [{"type": "PoolObjects", "initCount": 4,
    "templates": ["SplashHit_1", "SplashHit_2", "SplashHit_3", "SplashHit_4", "SplashHit_5", "SplashHitWave", "Soul"]}]},
  {"template": "Effects/Blood"},
  {"name": "Battleground", "components": [{"type": "Battleground", "p_GlobalPower": 1}]},
  {"name": "PullOfDeath", "components": [{"type": "PullOfDeath"}]},
  {"name": "Ground", "layer": 8, "position": [0, -0.5], "components": [{"type": "BoxCollider", "size": [400, 1]}]}
]})";

struct Fight {
    Fight() {
        ink::log::setQuiet(true);
        ink::EngineConfig c;
        c.headless = true;
        c.frameTime = kStep;
        engine = std::make_unique<ink::Engine>(c);
    }
    void load() {
        ink::Data d;
        std::string error;
        if (!ink::Data::parseJson(kFightScene, d, error) || !engine->loadSceneFromData(d, "Fight", &error))
            throw std::runtime_error(error);
        ink::Scene& s = engine->scene();
        ink::Template* t = engine->library().load<ink::Template>("Enemies/Enemy1");
        if (!t) throw std::runtime_error("no Enemies/Enemy1");
        ink::Object* bg = s.find("Battleground");
        std::vector<Enemy*> dying;
        for (int i = 0; i < kLive + kDead; ++i) {
            const float x = -100.0f + static_cast<float>(i) * 4.0f;
            ink::Object& o = s.instantiate(*t, ink::Vec3{x, 0, 0}, ink::Vec3{0, 0, 0}, bg);
            if (i >= kLive) dying.push_back(o.get<Enemy>());
        }
        engine->step(kStep);
        for (Enemy* e : dying) e->Destroy({0, 1, 0});
        // Let the ragdolls settle into their steady state.
        for (int i = 0; i < 30; ++i) engine->step(kStep);
    }
    std::unique_ptr<ink::Engine> engine;
};

void BM_FightFrameVsBare(benchmark::State& state) {
    Fight f;
    f.load();
    double engineSeconds = 0, bareSeconds = 0;
    ink::PhysicsWorld& physics = *f.engine->module<ink::PhysicsWorld>();
    bench::WorldFigures engineSide, bareSide;
    for (auto _ : state) {
        state.PauseTiming();
        f.load();
        bench::WorldCopy copy(physics);
        state.ResumeTiming();
        bench::timeBoth(state, *f.engine, copy, kSteps, kStep, engineSeconds, bareSeconds);
        state.PauseTiming();
        engineSide = bench::figuresOf(physics.impl().world);
        bareSide = bench::figuresOf(copy.world());
        state.ResumeTiming();
    }
    bench::reportBoth(state, kSteps, engineSeconds, bareSeconds, "engine_us/frame");
    bench::reportFigures(state, "engine", engineSide);
    bench::reportFigures(state, "copy", bareSide);
}
BENCHMARK(BM_FightFrameVsBare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FightFrameAllocations(benchmark::State& state) {
    Fight f;
    f.load();
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        ink::test::AllocationCounter counter;
        f.engine->step(kStep);
        allocs += counter.count();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_FightFrameAllocations)->Iterations(600);

// A headless engine with a shipped scene loaded and the bot playing it.
std::unique_ptr<ink::Engine> botOn(const char* scene) {
    ink::log::setQuiet(true);
    ink::EngineConfig c;
    c.headless = true;
    auto engine = std::make_unique<ink::Engine>(c);
    std::string error;
    if (!engine->loadSceneNow(scene, &error)) throw std::runtime_error(error);
    Bot::attach(engine->scene());
    return engine;
}

// Game seconds the bot plays per wall second, map 1 from load to its end.
void BM_BotRunMap1(benchmark::State& state) {
    double game = 0, wall = 0;
    for (auto _ : state) {
        const auto played = botOn("map1");
        ink::Engine& engine = *played;
        const auto t0 = std::chrono::steady_clock::now();
        const double start = engine.clock().time();
        for (int i = 0; i < 60 * 100 && Map::outcome == LevelOutcome::Running; ++i) engine.step();
        const auto t1 = std::chrono::steady_clock::now();
        game += engine.clock().time() - start;
        wall += std::chrono::duration<double>(t1 - t0).count();
        state.counters["completed"] = Map::outcome == LevelOutcome::Completed ? 1 : 0;
    }
    state.counters["realtime_factor"] = game / wall;
}
BENCHMARK(BM_BotRunMap1)->Unit(benchmark::kMillisecond)->Iterations(5);

// Real play: the bot on a shipped map, its first 5 game seconds left out
// (the scene's own start-up), then 10 s counted frame by frame: heap
// allocations per frame over every path, and game seconds per wall second.
const char* const kPlayScenes[] = {"map1", "map24 Boss"};
void BM_BotPlay(benchmark::State& state) {
    const char* scene = kPlayScenes[state.range(0)];
    state.SetLabel(scene);
    long allocs = 0, frames = 0;
    double game = 0, wall = 0;
    for (auto _ : state) {
        const auto played = botOn(scene);
        ink::Engine& engine = *played;
        engine.runGameSeconds(5);
        const double start = engine.clock().time();
        const auto t0 = std::chrono::steady_clock::now();
        {
            ink::test::AllocationCounter counter;
            const auto before = engine.clock().frameCount();
            engine.runGameSeconds(10);
            allocs += counter.count();
            frames += static_cast<long>(engine.clock().frameCount() - before);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += engine.clock().time() - start;
    }
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["realtime_factor"] = wall > 0 ? game / wall : 0;
}
BENCHMARK(BM_BotPlay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same play drawn off screen every frame, 5 game seconds after the
// start: wall time of a frame's drawing alone, and how often drawing had to
// rank the whole scene again because spawns, deaths and reparents changed
// its tree (per game second). Under callgrind, collect inside
// 'ink::SceneRenderer::draw*' for the instructions of those frames' drawing.
constexpr int kDrawnFrames = 300;
void BM_BotPlayDrawn(benchmark::State& state) {
    const char* scene = kPlayScenes[state.range(0)];
    state.SetLabel(scene);
    std::string error;
    // A small picture: what is measured is the pass over the scene, not
    // the filling of pixels.
    auto renderer = ink::Renderer::offscreen(320, 180, &error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    double drawn = 0, game = 0;
    long frames = 0;
    std::uint64_t walks = 0;
    for (auto _ : state) {
        const auto played = botOn(scene);
        ink::Engine& engine = *played;
        engine.runGameSeconds(5);
        const double start = engine.clock().time();
        const std::uint64_t walksBefore = ink::SceneOrder::walks();
        for (int i = 0; i < kDrawnFrames; ++i) {
            engine.step();
            const auto t0 = std::chrono::steady_clock::now();
            renderer->draw(engine.scene());
            drawn += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            ++frames;
        }
        walks += ink::SceneOrder::walks() - walksBefore;
        game += engine.clock().time() - start;
    }
    state.counters["draw_us/frame"] = frames ? drawn * 1e6 / static_cast<double>(frames) : 0;
    state.counters["rank_walks/s"] = game > 0 ? static_cast<double>(walks) / game : 0;
}
BENCHMARK(BM_BotPlayDrawn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
