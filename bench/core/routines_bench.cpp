// Resuming a waiting routine against calling a function: a frame of 1000
// routines that each wait a frame and then call a function, against a frame
// that calls the same function 1000 times. The empty frame both pay is
// taken off before the ratio.
#include <benchmark/benchmark.h>

#include "bench/core/Ratios.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"

namespace {

constexpr int kCount = 1000;
int g_sink = 0;

[[gnu::noinline]] void work() { benchmark::DoNotOptimize(++g_sink); }

class Resumer : public ink::Component {
public:
    ink::Routine loop() {
        for (;;) {
            co_await ink::NextFrame{};
            work();
        }
    }
};

class Caller : public ink::Component {
public:
    int count = 0;
    void onFrame() override {
        for (int i = 0; i < count; ++i) work();
    }
};

ink::EngineConfig config() {
    ink::log::setQuiet(true);
    ink::EngineConfig c;
    c.headless = true;
    return c;
}

void BM_EmptyFrame(benchmark::State& state) {
    ink::Engine engine(config());
    engine.clock().setFixedDeltaTime(0);
    engine.scene().createObject("Idle");
    engine.step();
    for (auto _ : state) engine.step();
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameCallingFunctions(benchmark::State& state) {
    ink::Engine engine(config());
    engine.clock().setFixedDeltaTime(0);
    engine.scene().createObject("Caller").add<Caller>().count = kCount;
    engine.step();
    for (auto _ : state) engine.step();
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrameCallingFunctions);

void BM_FrameResumingRoutines(benchmark::State& state) {
    ink::Engine engine(config());
    engine.clock().setFixedDeltaTime(0);
    Resumer& r = engine.scene().createObject("Resumer").add<Resumer>();
    for (int i = 0; i < kCount; ++i) r.startRoutine(r.loop());
    engine.step();
    for (auto _ : state) engine.step();
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_FrameResumingRoutines);

}  // namespace

int main(int argc, char** argv) {
    return inkbench::runWithRatios(
        argc, argv,
        {{"routine resume vs function call", "BM_FrameResumingRoutines", "BM_FrameCallingFunctions", "BM_EmptyFrame"}});
}
