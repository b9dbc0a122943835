#include "engine/particles/ParticlesModule.h"

#include <algorithm>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/StaticState.h"

namespace ink {

ParticlesModule& ParticlesModule::of(Engine& engine) {
    if (auto* m = engine.module<ParticlesModule>()) return *m;
    auto made = std::make_unique<ParticlesModule>();
    ParticlesModule& ref = *made;
    engine.addModule(std::move(made));
    return ref;
}

// A new engine resets static state before anything runs in it: the one
// moment where adding a module cannot disturb a pass over the modules, and
// one that every engine (runner, window, tests) goes through.
INK_STATIC_RESET(ParticlesModule) {
    if (Engine* e = Engine::currentOrNull()) ParticlesModule::of(*e);
}

void ParticlesModule::lateFrame() {
    const float dt = Engine::current().clock().deltaTime();
    for (ParticleSystem* s : systems_) s->simulate(dt);
}

void ParticlesModule::add(ParticleSystem& system) {
    if (system.run_.listed) return;
    system.run_.listed = true;
    systems_.push_back(&system);
}

void ParticlesModule::remove(ParticleSystem& system) {
    if (!system.run_.listed) return;
    system.run_.listed = false;
    // Ordered, so drawing order stays the order of activation.
    std::erase(systems_, &system);
}

}  // namespace ink
