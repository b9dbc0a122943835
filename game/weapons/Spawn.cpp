/*
 * Registers the spawners' configured fields and carries out a cast on activation: ShovelSpawn
 * makes a copy of its template, while SwordsSpawn creates nothing and only moves and turns the
 * children it already has.
 */
#include "game/weapons/Spawn.h"

#include "engine/content/Template.h"
#include "engine/random/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

INK_COMPONENT(Spawn) { c.field("prefub", &Spawn::prefub); }

INK_COMPONENT(ShovelSpawn) {
    c.base<Spawn>();
    c.field("weapon", &ShovelSpawn::weapon);
}

INK_COMPONENT(SwordsSpawn) {
    c.base<Spawn>();
    c.field("Size", &SwordsSpawn::Size);
    c.field("x", &SwordsSpawn::x);
}

void ShovelSpawn::onCreate() {
    if (ink::Scene* s = scene(); s && prefub) s->keepWarm(*prefub, kWarmCasts);
}

void ShovelSpawn::onActivate() {
    ink::Object* at = weapon.get();
    ink::Scene* s = scene();
    if (!prefub || !at || !s) return;
    s->instantiate(*prefub, at->transform().position(), at->transform().euler());
}

void SwordsSpawn::onActivate() {
    // Each blade records its rest point on its own activation, which comes
    // after this one: it rests where it is dealt.
    const ink::Vec3 origin = transform().position();
    // Each blade is put back on the origin before its offset is added, so offsets do not add up
    // over casts. With x = -3 and Size = {3, 2}, dx falls between -3 and 3 and dy between 0 and 2.
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        ink::Transform& t = object().child(i)->transform();
        t.setPosition(origin);
        t.setEuler({0, 0, -180});
        const float dx = ink::random().range(x, Size.x);
        const float dy = ink::random().range(0.0f, Size.y);
        t.translate({dx, dy, 0});
    }
}
