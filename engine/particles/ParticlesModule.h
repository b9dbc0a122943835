// The engine module that runs every active particle system once per frame,
// in the late pass, on game time (so pause stops particles and slow motion
// slows them). Every engine gets one as it starts.
#pragma once

#include <vector>

#include "engine/runtime/Engine.h"

namespace ink {

class ParticleSystem;

class ParticlesModule : public EngineModule {
public:
    // The engine's module, added if it has none. Adding a module is not
    // safe from inside the engine's module passes; the engine's start is.
    static ParticlesModule& of(Engine& engine);
    // Room for a busy fight's effects from the start: a burst that comes
    // on mid-fight joins the list without touching the heap.
    ParticlesModule() { systems_.reserve(256); }

    void lateFrame() override;

    // Systems on active objects, in activation order, the order they are
    // simulated in (and so draw from the random source in).
    const std::vector<ParticleSystem*>& systems() const { return systems_; }

    void add(ParticleSystem& system);
    void remove(ParticleSystem& system);

private:
    std::vector<ParticleSystem*> systems_;
};

}  // namespace ink
