// Real play, as the game ships: the bot on a shipped map with the SQLite
// store in a scratch data folder (see bench/support/Play.h for what is left
// out).
//
// PlayAllocations: heap allocations per steady frame on the game's thread
// (and beside it, on every thread: the store's writer commits on its own)
// in three stretches of play: map 1 after its first five seconds,
// the boss of "map24 Boss" once it has come (from the save a campaign has
// after map 23), and the endless map from wave 10 to wave 20 (the player's
// health refilled every frame, as the soak does, so the bot lives to see
// wave 20). Counted per frame, with the worst frame and how many frames
// allocated at all; the frame a level ends in (its result saved, its panel
// opened) ends the stretch. On the endless map the frames that make the
// next wave's copies ahead (while it is announced) are told apart from the
// rest. INK_ALLOCATION_STACKS=1 prints where each one was made.
//
// PlayRealTime: game seconds per wall second of the bot's play on every map
// from its first frame to its result (the endless map: its first two
// minutes), each map after map 8 from the save a campaign has after the
// location before it, as the balance runs start them (the endless map from
// the one after map 23). Under callgrind, collect inside 'bench::playFrames*' and read
// the inclusive count of 'b2World::Step' in the same profile for the whole
// frame against the engine's own Box2D step (bench/play/frame_vs_step.sh).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench/support/Play.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "game/core/LevelState.h"
#include "game/core/Stats.h"
#include "game/levels/Map.h"
#include "game/player/Player.h"
#include "game/spawning/InfinitySpawnerController.h"
#include "tests/support/AllocationCounter.h"

namespace {

// The soak's refill: health far past any blow, every frame.
void keepAlive(ink::Engine& engine) {
    constexpr float kHealth = 1e9f;
    if (ink::Object* p = engine.scene().findWithTag("Player"))
        if (Player* player = p->get<Player>()) {
            if (Stats* st = player->stats.get()) st->healtPoint = kHealth;
            player->currentHealthPoints = kHealth;
        }
}

struct Window {
    const char* label;
    bench::PlayOptions options;
};
const Window kWindows[] = {
    {"map1", {"map1", "", 0}},
    {"map24 Boss after the boss came", {"map24 Boss", "tests/saves/after-map23.json", 0}},
    {"Map Endless waves 10-20", {"Map Endless", "", 10}},
};

void PlayAllocations(benchmark::State& state) {
    const Window& w = kWindows[state.range(0)];
    state.SetLabel(w.label);
    long allocs = 0, allThreads = 0, frames = 0, worst = 0, allocating = 0, copyFrames = 0, copyAllocs = 0;
    for (auto _ : state) {
        bench::Play play(w.options);
        ink::Engine& engine = play.engine();
        const bool endless = state.range(0) == 2;
        // Into the steady part: map 1's start-up, the boss's entrance.
        if (state.range(0) == 0) play.runUntil([] { return false; }, 5);
        if (state.range(0) == 1) {
            if (!play.runUntil(bench::Play::bossArrived, 180)) {
                state.SkipWithError("the boss never came");
                return;
            }
            play.runUntil([] { return false; }, 2);
        }
        if (endless) {
            keepAlive(engine);
            play.runUntil([] { return false; }, 2);
        }
        const double end = engine.clock().time() + (endless ? 1e9 : 10.0);
        while (engine.clock().time() < end && bench::Play::running()) {
            if (endless) {
                keepAlive(engine);
                if (bench::Play::wave() > 20) break;
                if (engine.clock().time() > 3000) break;
            }
            long n = 0, all = 0;
            const InfinitySpawnerController* waves = InfinitySpawnerController::instance.get();
            const long madeBefore = waves ? waves->madeAhead : 0;
            {
                ink::test::AllocationCounter counter;
                engine.step();
                n = counter.countOnThisThread();
                all = counter.count();
            }
            // The frame the level ends in saves its result and opens the
            // result panel: not a frame of play.
            if (!bench::Play::running()) break;
            if (waves && waves->madeAhead != madeBefore) {
                copyFrames += 1;
                copyAllocs += n;
            }
            allocs += n;
            allThreads += all;
            worst = std::max(worst, n);
            allocating += n > 0;
            ++frames;
        }
        if (endless) state.counters["last_wave"] = bench::Play::wave();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0;
    state.counters["all_threads/frame"] = frames ? static_cast<double>(allThreads) / static_cast<double>(frames) : 0;
    state.counters["worst_frame"] = static_cast<double>(worst);
    state.counters["frames_allocating"] = static_cast<double>(allocating);
    if (state.range(0) == 2) {
        // The frames that make the next wave's copies ahead, and the rest.
        const long others = frames - copyFrames;
        state.counters["copy_frames"] = static_cast<double>(copyFrames);
        state.counters["allocs/copy_frame"] =
            copyFrames ? static_cast<double>(copyAllocs) / static_cast<double>(copyFrames) : 0;
        state.counters["allocs/other_frame"] =
            others ? static_cast<double>(allocs - copyAllocs) / static_cast<double>(others) : 0;
    }
}
BENCHMARK(PlayAllocations)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

// Maps 1..24, then 25 for the endless map.
std::string sceneOf(int map) {
    if (map == 25) return "Map Endless";
    const std::string name = "map" + std::to_string(map);
    return map % 8 == 0 ? name + " Boss" : name;
}

// The save a player reaching `map` has.
std::string saveBefore(int map) {
    if (map > 23) return "tests/saves/after-map23.json";
    if (map > 15) return "tests/saves/after-map15.json";
    if (map > 8) return "tests/saves/after-map7.json";
    return "";
}

void PlayRealTime(benchmark::State& state) {
    const int map = static_cast<int>(state.range(0));
    const std::string scene = sceneOf(map);
    state.SetLabel(scene);
    double game = 0, wall = 0;
    long frames = 0;
    int completed = 0;
    for (auto _ : state) {
        bench::Play play({scene, saveBefore(map), 0});
        ink::Engine& engine = play.engine();
        const double limit = map == 25 ? 120 : Map::instance ? Map::instance->timeLimitSeconds() + 10.0 : 120;
        const double start = engine.clock().time();
        const auto begin = engine.clock().frameCount();
        const auto t0 = std::chrono::steady_clock::now();
        while (bench::Play::running() && engine.clock().time() - start < limit) bench::playFrames(engine, 60);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += engine.clock().time() - start;
        frames += static_cast<long>(engine.clock().frameCount() - begin);
        // The level stops as it is won, a few frames before the result
        // panel sets the map's outcome: its own ending says how it ended.
        completed += LevelState::ending() == LevelOutcome::Completed;
    }
    state.counters["realtime_factor"] = wall > 0 ? game / wall : 0;
    state.counters["game_s"] = game;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["completed"] = completed;
}
BENCHMARK(PlayRealTime)->DenseRange(1, 25)->Unit(benchmark::kMillisecond)->Iterations(1);

// What the world simulates in the bot's play of a map, from its first frame
// to its result: bodies, awake bodies and touching contacts per frame,
// averaged over the run, and the most awake at once.
void PlayBodies(benchmark::State& state) {
    const int map = static_cast<int>(state.range(0));
    const std::string scene = sceneOf(map);
    state.SetLabel(scene);
    double bodies = 0, awake = 0, contacts = 0;
    std::size_t mostAwake = 0;
    long frames = 0;
    for (auto _ : state) {
        bench::Play play({scene, saveBefore(map), 0});
        ink::Engine& engine = play.engine();
        const double limit = map == 25 ? 120 : Map::instance ? Map::instance->timeLimitSeconds() + 10.0 : 120;
        const double start = engine.clock().time();
        while (bench::Play::running() && engine.clock().time() - start < limit) {
            engine.step();
            const ink::PhysicsWorld* world = ink::PhysicsWorld::find();
            if (!world) continue;
            const ink::PhysicsWorld::StepFigures f = world->stepFigures();
            bodies += static_cast<double>(world->bodyCount());
            awake += static_cast<double>(f.awakeBodies);
            contacts += static_cast<double>(f.touchingContacts);
            mostAwake = std::max(mostAwake, f.awakeBodies);
            ++frames;
        }
    }
    const double n = frames ? static_cast<double>(frames) : 1.0;
    state.counters["bodies"] = bodies / n;
    state.counters["awake"] = awake / n;
    state.counters["contacts"] = contacts / n;
    state.counters["most_awake"] = static_cast<double>(mostAwake);
}
BENCHMARK(PlayBodies)->DenseRange(1, 25)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace

BENCHMARK_MAIN();
