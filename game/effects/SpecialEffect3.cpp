/*
 * Plays one-shot effects by copying templates into the scene and scheduling each copy's removal in
 * the same call. Every Explosion overload ends in a Myinstantiate, which makes the copy and passes
 * it to destroyWhenLivedOut. That step and Warm share one test, playsAsNewAgain, so copies are
 * kept ahead only for templates whose played copies are recycled. The player itself is found
 * through a handle kept per scene.
 */
#include "game/effects/SpecialEffect3.h"

#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"

INK_COMPONENT(SpecialEffect3) { c.field("effects", &SpecialEffect3::effects); }

void SpecialEffect3::onCreate() { (void)_instance.value(); }

SpecialEffect3* SpecialEffect3::Instance() {
    // Once the handle yields nothing, the scene is searched again; while no player exists, each
    // call repeats the search and the error.
    if (SpecialEffect3* live = _instance.get()) return live;
    std::vector<SpecialEffect3*>& found = ink::session().part<ScenePart>().lookups;
    found.clear();
    ink::scene().findAll(found);
    _instance = found.empty() ? nullptr : found.front();
    if (found.size() > 1)
        ink::log::error("SpecialEffect more than one");
    else if (found.empty())
        ink::log::error("No SptcialEffects in the scene");
    return _instance.get();
}

void SpecialEffect3::Explosion(ink::Vec3 position) {
    // A null entry is skipped, since Myinstantiate returns early on it.
    for (ink::Template* t : effects) Myinstantiate(t, position);
}

ink::Object* SpecialEffect3::Explosion(ink::Vec3 position, ink::Template* particle) {
    return Myinstantiate(particle, position);
}

ink::Object* SpecialEffect3::Explosion(ink::Object* parent, ink::Template* particle) {
    return Myinstantiate(particle, parent);
}

ink::Object* SpecialEffect3::Myinstantiate(ink::Template* particle, ink::Vec3 position) {
    if (!particle) return nullptr;
    ink::Object& copy = ink::scene().instantiate(*particle, position, ink::Vec3{});
    destroyWhenLivedOut(copy, *particle);
    // The copy's removal is already scheduled, so a caller must not count on this pointer beyond
    // the particles' lifetime.
    return &copy;
}

ink::Object* SpecialEffect3::Myinstantiate(ink::Template* particle, ink::Object* parent) {
    if (!particle) return nullptr;
    ink::Object& copy = ink::scene().instantiate(*particle, parent);
    destroyWhenLivedOut(copy, *particle);
    return &copy;
}

namespace {
// Only particle systems under plain objects: each starts over, empty, as
// it is switched on again, so a copy that played is as good as a new one.
bool playsAsNewAgain(const ink::Object& o) {
    for (const auto& c : o.components())
        if (!dynamic_cast<const ink::ParticleSystem*>(c.get())) return false;
    // One component of another kind, however deep, rules out the whole tree.
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (!playsAsNewAgain(*o.child(i))) return false;
    return true;
}
}  // namespace

void SpecialEffect3::destroyWhenLivedOut(ink::Object& copy, const ink::Template& particle) {
    // The template's start-lifetime multiplier is how long its particles
    // live; a template without a particle system has nothing to wait for.
    const auto* ps = particle.root().getInChildren<ink::ParticleSystem>(/*includeInactive=*/true);
    const float lifetime = ps ? ps->startLifetimeMultiplier : 0.0f;
    // The template is tested, not the copy, so the answer matches the one Warm gets.
    if (playsAsNewAgain(particle.root()))
        ink::scene().recycle(copy, particle.root(), lifetime);
    else
        ink::scene().destroy(copy, lifetime);
}

void SpecialEffect3::Warm(ink::Template* particle, int count) {
    if (!particle || !playsAsNewAgain(particle->root())) return;
    ink::Scene& sc = ink::scene();
    // Tops up rather than adds: with count 6 and 4 already warm, 2 are made; with 6 or more, none.
    const int missing = count - sc.warmCopies(particle->root());
    if (missing > 0) sc.keepWarm(*particle, missing);
}
