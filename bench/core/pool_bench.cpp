// Taking a pooled copy and returning it against making the object from its
// template and destroying it. Both sides run one frame per copy (the return
// timer and the destruction both finish in the frame), so the empty frame
// is taken off before the ratio.
#include <benchmark/benchmark.h>

#include "bench/core/Ratios.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "game/core/PoolObjects.h"

namespace {

struct Bench {
    Bench() {
        ink::log::setQuiet(true);
        ink::EngineConfig c;
        c.headless = true;
        c.contentDir = INK_BENCH_CONTENT_DIR;
        engine = std::make_unique<ink::Engine>(c);
        engine->clock().setFixedDeltaTime(0);
        splash = engine->library().load<ink::Template>("Splash");
        PoolObjects& pool = engine->scene().createObject("Pool").add<PoolObjects>();
        pool.templates = {splash};
        pool.initCount = 2;
        engine->step();
    }
    std::unique_ptr<ink::Engine> engine;
    ink::Template* splash = nullptr;
};

void BM_EmptyFrame(benchmark::State& state) {
    Bench b;
    for (auto _ : state) b.engine->step();
}
BENCHMARK(BM_EmptyFrame);

void BM_PoolTakeAndReturn(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        // Returned by its timer within the next frame, ready to be taken again.
        PoolObjects::Spawn(b.splash, nullptr, ink::Vec3{1, 2}, 0, 0);
        b.engine->step();
    }
    if (PoolObjects::poolInstances[0]->size() != 2) state.SkipWithError("the pool grew");
}
BENCHMARK(BM_PoolTakeAndReturn);

void BM_CreateAndDestroy(benchmark::State& state) {
    Bench b;
    ink::Object* parent = b.engine->scene().find("Pool");
    for (auto _ : state) {
        ink::Object& o = b.engine->scene().instantiate(*b.splash, ink::Vec3{1, 2}, ink::Vec3{}, parent);
        b.engine->scene().destroy(o);
        b.engine->step();
    }
}
BENCHMARK(BM_CreateAndDestroy);

}  // namespace

int main(int argc, char** argv) {
    return inkbench::runWithRatios(
        argc, argv,
        {{"pooled take+return vs create+destroy", "BM_PoolTakeAndReturn", "BM_CreateAndDestroy", "BM_EmptyFrame"}});
}
