// Cost of the animation update of one rig against the physics step of the
// same scene: 50 running figures on a ground, each with its body, collider
// and the player's controller blending between its clips.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/content/Data.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/runtime/Engine.h"

namespace {

constexpr int kRigs = 50;

std::string sceneJson() {
    std::string s = R"({"objects": [{"name": "Ground", "layer": 8, "position": [0, -0.5],
        "components": [{"type": "BoxCollider", "size": [400, 1]}]})";
    for (int i = 0; i < kRigs; ++i) {
        s += R"(, {"name": "Rig)" + std::to_string(i) + R"(", "template": "Player", "position": [)" +
             std::to_string(i * 2 - kRigs) + R"(, 0]})";
    }
    return s + "]}";
}

void BM_AnimationPerRigVsPhysicsStep(benchmark::State& state) {
    ink::log::setQuiet(true);
    ink::EngineConfig cfg;
    ink::Engine engine(cfg);
    ink::Data d;
    std::string error;
    if (!ink::Data::parseJson(sceneJson(), d, error) || !engine.loadSceneFromData(d, "Bench", &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.runFrames(30);
    // Half the figures run, half stand, so both blends and holds are costed.
    std::vector<ink::Animator*> animators;
    engine.scene().findAll<ink::Animator>(animators);
    for (std::size_t i = 0; i < animators.size(); i += 2) animators[i]->setFloat("Speed", 1);
    auto* anim = engine.module<ink::AnimationModule>();
    ink::PhysicsWorld& world = ink::PhysicsWorld::get();

    using Clock = std::chrono::steady_clock;
    double animSeconds = 0, physicsSeconds = 0;
    for (auto _ : state) {
        const auto a0 = Clock::now();
        anim->animate(1.0f / 60);
        const auto a1 = Clock::now();
        world.step(0.02f);
        const auto a2 = Clock::now();
        animSeconds += std::chrono::duration<double>(a1 - a0).count();
        physicsSeconds += std::chrono::duration<double>(a2 - a1).count();
        state.SetIterationTime(std::chrono::duration<double>(a1 - a0).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["rigs"] = static_cast<double>(anim->count());
    state.counters["anim_per_rig_us"] = animSeconds / n / kRigs * 1e6;
    state.counters["physics_step_us"] = physicsSeconds / n * 1e6;
    // One rig's animation as a share of the whole scene's physics step.
    state.counters["rig_anim/physics_step"] = animSeconds / kRigs / physicsSeconds;
    state.counters["all_anim/physics_step"] = animSeconds / physicsSeconds;
}
BENCHMARK(BM_AnimationPerRigVsPhysicsStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
