/*
 * Runs a particle effect: it emits particles over time and in timed bursts, moves and fades them,
 * drops the expired ones and reads the settings from data. Activation empties the run state and
 * adds the system to the particles module before play() may start it. play() resets the clock and
 * puts the bursts in order, which simulate() relies on as it ages the living particles and then
 * emits new ones. Both work on `run_`, where a one-shot effect loses `emitting` when its cycle
 * ends and `playing` once its last particle is gone.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Record.h"
#include "engine/math/SimMath.h"
#include "engine/particles/ParticlesModule.h"
#include "engine/random/Random.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneRoster.h"

namespace ink {

namespace {
Color mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Null when no engine is current, so teardown can run after the engine has gone.
ParticlesModule* moduleOrNull() {
    Engine* e = Engine::currentOrNull();
    return e ? e->module<ParticlesModule>() : nullptr;
}
}  // namespace

Color ColorRange::evaluate(Random& random) const {
    if (mode == Mode::Color) return min;
    // One draw serves all four channels, so the result lies on the straight line between the two
    // colours: black to white gives only greys.
    return mix(min, max, random.value());
}

SceneRoster<ParticleSystem>& ParticleSystem::running() {
    static SceneRoster<ParticleSystem> roster(nullptr);
    return roster;
}

ParticleSystem::~ParticleSystem() {
    if (run_.listed)
        if (auto* m = moduleOrNull()) m->remove(*this);
}

void ParticleSystem::onActivate() {
    run_.particles.clear();
    // Cleared before play(), which returns at once while `playing` is set.
    run_.playing = run_.emitting = false;
    if (Engine* e = Engine::currentOrNull()) ParticlesModule::of(*e).add(*this);
    if (playOnActivate) play();
}

void ParticleSystem::onDeactivate() {
    stop(true);
    if (auto* m = moduleOrNull()) m->remove(*this);
}

void ParticleSystem::play() {
    if (run_.playing) return;
    run_.playing = run_.emitting = true;
    run_.time = 0;
    run_.emitDebt = 0;
    run_.nextBurst = 0;
    // Sorted once: a pooled effect plays again with its bursts in order,
    // and stable_sort would take a buffer from the heap each time.
    const auto byTime = [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; };
    if (!std::is_sorted(bursts.begin(), bursts.end(), byTime)) std::stable_sort(bursts.begin(), bursts.end(), byTime);
    // Room taken when the system starts, so a pooled effect does not grow
    // its buffer in mid-fight.
    makeRoom();
}

void ParticleSystem::onWarm() { makeRoom(); }

void ParticleSystem::makeRoom() {
    // An estimate of the most particles alive at once: a rate of 20, lifetimes up to 2 s and one
    // burst of 10 give 40 + 10 + 1 = 51. The limit itself is kept by emit().
    double alive = rateOverTime * std::max(startLifetime.x, startLifetime.y) * startLifetimeMultiplier;
    for (const ParticleBurst& b : bursts) alive += b.count;
    run_.particles.reserve(static_cast<std::size_t>(std::clamp(alive + 1.0, 0.0, static_cast<double>(maxParticles))));
}

void ParticleSystem::stop(bool clear) {
    run_.playing = run_.emitting = false;
    if (clear) run_.particles.clear();
}

void ParticleSystem::emit(int count) {
    Random& r = random();
    // At the limit the rest of the request is dropped, not saved for a later step.
    for (int i = 0; i < count && static_cast<int>(run_.particles.size()) < maxParticles; ++i) emitOne(r);
}

// The order of the random draws decides which number each property gets, so moving one changes the
// effect a given seed produces.
void ParticleSystem::emitOne(Random& r) {
    Particle p;
    const Affine2 world = transform().worldMatrix();
    // `spread` is the full width in degrees: direction 90 with spread 30 gives 75 to 105.
    const float angle = (direction + r.range(-0.5f, 0.5f) * spread) * kDegToRad;
    const Vec2 local{sim::cos(angle), sim::sin(angle)};
    // The world matrix carries the object's turn and any mirroring; its
    // scale must not change the speed.
    const Vec2 dir = world.applyVector(local).normalized();
    Vec2 offset{};
    if (shapeRadius > 0) {
        const float a = r.range(0.0f, 2 * kPi);
        // The square root spreads particles evenly over the disc: a quarter of its area lies
        // within half the radius, so a draw of 0.25 must land at half. Without it they would crowd
        // the centre.
        const float d = shapeRadius * std::sqrt(r.value());
        offset = {sim::cos(a) * d, sim::sin(a) * d};
    }
    // Positions are in world space: a particle does not follow the object after its birth.
    p.position = world.apply(offset);
    p.velocity = dir * r.range(startSpeed.x, startSpeed.y);
    p.startSize = p.size = r.range(startSize.x, startSize.y);
    p.startColor = p.color = startColor.evaluate(r);
    p.lifetime = r.range(startLifetime.x, startLifetime.y) * startLifetimeMultiplier;
    // simulate() divides by the lifetime, so a particle without one is not stored.
    if (p.lifetime <= 0) return;
    run_.particles.push_back(p);
}

void ParticleSystem::simulate(float gameSeconds) {
    const float dt = gameSeconds * simulationSpeed;
    if (dt > 0) {
        for (Particle& p : run_.particles) {
            p.age += dt;
            p.velocity += gravity * dt;
            p.position += p.velocity * dt;
            // The last step can carry the age past the lifetime; the cap keeps size and alpha from
            // overshooting their end values.
            const float t = std::min(p.age / p.lifetime, 1.0f);
            p.size = p.startSize * (1 + (endSizeFactor - 1) * t);
            p.color = fadeOut ? p.startColor.withAlpha(p.startColor.a * (1 - t)) : p.startColor;
        }
        std::erase_if(run_.particles, [](const Particle& p) { return p.age >= p.lifetime; });
    }
    if (!run_.emitting) {
        // Only a finished cycle that does not loop leaves a system playing
        // without emitting: it plays until its last particle is gone.
        if (run_.particles.empty()) run_.playing = false;
        return;
    }
    run_.time += std::max(dt, 0.0f);
    // Every cycle this step went through fires its bursts once; a step far
    // longer than a short cycle is cut at a few cycles rather than spinning.
    for (int cycles = 0;; ++cycles) {
        // With duration 1, a step from 0.9 to 1.2 first fires what is left up to 1.0, then wraps
        // to 0.2 and fires the bursts up to there.
        const float upTo = std::min(run_.time, duration);
        while (run_.nextBurst < bursts.size() && bursts[run_.nextBurst].time <= upTo) {
            emit(bursts[run_.nextBurst].count);
            ++run_.nextBurst;
        }
        if (run_.time < duration) break;
        if (!looping) {
            run_.emitting = false;
            break;
        }
        // Wrapping by a zero duration would make no progress, and fmod by zero gives NaN.
        if (duration <= 0) break;
        run_.time -= duration;
        run_.nextBurst = 0;
        if (cycles == 8) {
            run_.time = std::fmod(run_.time, duration);
            break;
        }
    }
    if (run_.emitting && rateOverTime > 0) {
        // Fractions of a particle carry over: at 10 per second and steps of 0.0625 s the debt
        // reaches 1.25 on the second step, so one is emitted and 0.25 stays.
        run_.emitDebt += rateOverTime * dt;
        const int n = static_cast<int>(run_.emitDebt);
        run_.emitDebt -= static_cast<float>(n);
        emit(n);
    }
    if (!run_.emitting && run_.particles.empty()) run_.playing = false;
}

void readValue(const Data& d, ColorRange& out, LoadContext& ctx) {
    if (!d.isObject()) {
        // A plain colour: one colour, at both ends so a later switch to two
        // colours starts from it.
        Color c;
        readValue(d, c, ctx);
        out = {ColorRange::Mode::Color, c, c};
        return;
    }
    static const auto record = Record<ColorRange>("a colour range")
                                   .field("mode", &ColorRange::mode)
                                   .field("min", &ColorRange::min)
                                   .field("max", &ColorRange::max);
    ColorRange r;
    record.read(d, r, ctx);
    // With `max` left out both ends are the same colour, instead of `max` keeping its default.
    if (!d.find("max")) r.max = r.min;
    out = r;
}

void readValue(const Data& d, ParticleBurst& out, LoadContext& ctx) {
    static const auto record =
        Record<ParticleBurst>("a burst").field("time", &ParticleBurst::time).field("count", &ParticleBurst::count);
    ParticleBurst b;
    record.read(d, b, ctx);
    if (b.count < 0) ctx.fail("a burst's count cannot be negative");
    out = b;
}

INK_COMPONENT(ParticleSystem) {
    // Keeps the roster that running() returns in step with which systems are active.
    c.whileActive([](ParticleSystem& s) { ParticleSystem::running().join(s); },
                  [](ParticleSystem& s) { ParticleSystem::running().leave(s); });
    c.field("playOnActivate", &ParticleSystem::playOnActivate);
    c.field("looping", &ParticleSystem::looping);
    c.field("duration", &ParticleSystem::duration);
    c.field("simulationSpeed", &ParticleSystem::simulationSpeed);
    c.field("startLifetime", &ParticleSystem::startLifetime);
    c.field("startLifetimeMultiplier", &ParticleSystem::startLifetimeMultiplier);
    c.field("startSpeed", &ParticleSystem::startSpeed);
    c.field("startSize", &ParticleSystem::startSize);
    c.field("startColor", &ParticleSystem::startColor);
    c.field("gravity", &ParticleSystem::gravity);
    c.field("rateOverTime", &ParticleSystem::rateOverTime);
    c.field("bursts", &ParticleSystem::bursts);
    c.field("direction", &ParticleSystem::direction);
    c.field("spread", &ParticleSystem::spread);
    c.field("shapeRadius", &ParticleSystem::shapeRadius);
    c.field("endSizeFactor", &ParticleSystem::endSizeFactor);
    c.field("fadeOut", &ParticleSystem::fadeOut);
    c.field("maxParticles", &ParticleSystem::maxParticles);
    c.op("Play", &ParticleSystem::play);
    c.op("Stop", &ParticleSystem::stop);
}

}  // namespace ink
