// Particle systems: an emitter on an object that throws out short-lived
// coloured points (blood, sparks, spell impacts), simulated in game time.
//
// Drawing: a renderer reads each system's live particles through
// particles(), a read-only span of Particle (world position, size in world
// units, current colour with alpha). The running systems in scene order are
// ParticleSystem::running(); ParticlesModule::systems() has them in the
// order they were activated, which is the order they are simulated in.
// Particles are already in world space; the emitter's layer is
// object().layer().
//
// A system restarts whenever its object is activated again (pooled copies),
// playing at once when playOnActivate is set; deactivation clears it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"

namespace ink {

template <class T>
class SceneRoster;

class Random;

// The colour a new particle starts with: one colour, or a random blend
// between two (one uniform draw mixes all four channels alike).
struct ColorRange {
    enum class Mode { Color, TwoColors };
    Mode mode = Mode::Color;
    // In Color mode only `min` is used.
    Color min{1, 1, 1, 1};
    Color max{1, 1, 1, 1};

    Color evaluate(Random& random) const;
    bool operator==(const ColorRange&) const = default;
};

// `count` particles at once when the cycle reaches `time` seconds.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    bool operator==(const ParticleBurst&) const = default;
};

struct Particle {
    Vec2 position;      // world units
    float size = 0.1f;  // diameter, world units
    Color color;        // current colour, alpha fading out when fadeOut is set
    // Simulation state; a renderer has no use for these.
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float startSize = 0.1f;
    Color startColor;
};

class ParticleSystem : public Component {
public:
    ParticleSystem() = default;

    // Configured.
    bool playOnActivate = true;
    bool looping = false;
    // Runs as ever but is not drawn: a player who turned blood off sees
    // none, and the system's draws from the random source stay the same.
    bool hidden = false;
    // Length of one emission cycle, seconds of the system's own time.
    float duration = 1;
    // Multiplies the game time the system runs on (2: twice as fast).
    float simulationSpeed = 1;
    // A new particle lives a random time from startLifetime.x to
    // startLifetime.y, times startLifetimeMultiplier, in seconds. Effects
    // that outlive their particles by nothing read the multiplier as "how
    // long until every particle is gone".
    Vec2 startLifetime{1, 1};
    float startLifetimeMultiplier = 1;
    Vec2 startSpeed{2, 2};       // world units per second, random in [x, y]
    Vec2 startSize{0.1f, 0.1f};  // world units, random in [x, y]
    ColorRange startColor;
    // Acceleration in world units per second squared ([0, -9.81] falls).
    Vec2 gravity{0, 0};
    // Particles per second of the system's time while emitting.
    float rateOverTime = 0;
    std::vector<ParticleBurst> bursts;
    // Emission direction in degrees in the object's own frame (0: along its
    // x axis), spread evenly over `spread` degrees around it.
    float direction = 90;
    float spread = 360;
    // New particles appear within this distance of the object.
    float shapeRadius = 0;
    // The size a particle reaches at the end of its life, as a factor of its
    // start size; and whether its alpha falls to 0 by then.
    float endSizeFactor = 1;
    bool fadeOut = true;
    // Emission stops while this many are alive.
    int maxParticles = 1000;

    // Starts a new cycle; a system already playing keeps going.
    void play();
    // Stops emitting; particles already out live their lives, unless
    // `clear` drops them at once.
    void stop(bool clear = false);
    // From play() until stop(), or until a cycle that does not loop has
    // ended and its last particle is gone.
    bool isPlaying() const { return run_.playing; }
    bool isEmitting() const { return run_.emitting; }
    // Playing or still showing particles.
    bool isAlive() const { return run_.playing || !run_.particles.empty(); }
    // Emits `count` particles now, whatever the state.
    void emit(int count);
    // Seconds into the current cycle.
    float time() const { return run_.time; }

    std::span<const Particle> particles() const { return run_.particles; }
    std::size_t particleCount() const { return run_.particles.size(); }

    // Advances the simulation by `gameSeconds` (times simulationSpeed). The
    // module calls it once per frame; tests may call it directly.
    void simulate(float gameSeconds);

    // A copy made ahead (a figure's dust, an effect kept warm) takes the
    // room for its particles then, not when it first plays mid-fight.
    void onWarm() override;
    void onActivate() override;
    void onDeactivate() override;
    ~ParticleSystem() override;

    // The running systems, in scene order: the order they are drawn in.
    static SceneRoster<ParticleSystem>& running();

private:
    friend class ParticlesModule;
    void emitOne(Random& random);
    // Room for as many particles as can live at once.
    void makeRoom();

    // A copy (a pooled clone, a template's instance) starts empty, never
    // with the source's particles or its place in the module.
    struct Runtime {
        std::vector<Particle> particles;
        float time = 0;
        float emitDebt = 0;
        std::size_t nextBurst = 0;
        bool playing = false;
        bool emitting = false;
        bool listed = false;
    };
    RunState<Runtime> run_;
};

void readValue(const Data& d, ColorRange& out, LoadContext& ctx);
void readValue(const Data& d, ParticleBurst& out, LoadContext& ctx);

}  // namespace ink

INK_ENUM_NAMES(ink::ColorRange::Mode, "Color", "TwoColors");
