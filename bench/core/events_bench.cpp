// Raising an event to 8 listeners against calling the same 8 operations
// directly, with a float payload and without one.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/core/Ratios.h"
#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "game/core/EventSystem.h"

namespace {

// The benchmark names and the ratio labels in main spell out 8 as text, so a change here has to be
// carried into them by hand.
constexpr int kListeners = 8;

class Listener : public ink::Component {
public:
    float total = 0;
    int count = 0;
    // Kept out of line so that the direct side pays for a real call per listener instead of having
    // the addition folded into its loop.
    [[gnu::noinline]] void OnDamage(float d) { total += d; }
    [[gnu::noinline]] void OnPlain() { ++count; }
};

// Built before the timed loop, so the setup is not measured. Each listener subscribes to both
// events, so raising either one reaches the same 8 objects that the direct loops walk.
struct Bench {
    Bench() {
        ink::log::setQuiet(true);
        ink::EngineConfig c;
        c.headless = true;
        engine = std::make_unique<ink::Engine>(c);
        engine->scene().createObject("Bus").add<EventSystem>();
        for (int i = 0; i < kListeners; ++i) {
            Listener& l = engine->scene().createObject("Listener").add<Listener>();
            listeners.push_back(&l);
            EventSystem::StartListening(EventKey::DamageOnPlayer, &l, &Listener::OnDamage);
            EventSystem::StartListening(EventKey::PlayerDestroy, &l, &Listener::OnPlain);
        }
    }
    std::unique_ptr<ink::Engine> engine;
    // Raw pointers to components the scene holds, usable only while engine lives.
    std::vector<Listener*> listeners;
};

void BM_DirectCalls8(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        for (Listener* l : b.listeners) l->OnDamage(1.0f);
        // Makes the compiler treat the totals as read here, so it cannot merge or drop the writes
        // between iterations.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectCalls8);

void BM_RaiseFloat8(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        // The call is static and never names b, yet b must stay alive: its scene holds the bus and
        // the listeners.
        EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, 1.0f);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RaiseFloat8);

void BM_DirectPlainCalls8(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        for (Listener* l : b.listeners) l->OnPlain();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DirectPlainCalls8);

void BM_RaisePlain8(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        EventSystem::TriggerEvent(EventKey::PlayerDestroy);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RaisePlain8);

}  // namespace

int main(int argc, char** argv) {
    // No overhead is given, so the loop's own cost stays in both times: 40 ns raised against 16 ns
    // direct prints 2.50. A pair with either side filtered out prints no line.
    return inkbench::runWithRatios(argc, argv,
                                   {{"raise float to 8 vs 8 direct calls", "BM_RaiseFloat8", "BM_DirectCalls8"},
                                    {"raise plain to 8 vs 8 direct calls", "BM_RaisePlain8", "BM_DirectPlainCalls8"}});
}
