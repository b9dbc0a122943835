#include "game/weapons/SpellScenery.h"

#include "engine/log/Log.h"
#include "engine/platform/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"

INK_COMPONENT(AirRock) {
    c.field("speed", &AirRock::speed);
    c.field("direction", &AirRock::direction);
}

INK_COMPONENT(ExplosionScript) { c.field("damge", &ExplosionScript::damge); }

INK_COMPONENT(DinamitExplosion) {}

void AirRock::onPhysicsStep() {
    ink::Transform& t = transform();
    t.translate({speed * ink::clock().deltaTime() * static_cast<float>(direction), 0, 0});
    ink::Vec3 p = t.position();
    // An edge itself is still sky: a rock put on the right edge by the
    // first test stays there until its next step.
    if (p.x < -kEdge) p.x = kEdge;
    if (p.x > kEdge) p.x = -kEdge;
    t.setPosition(p);
}

void ExplosionScript::onFirstRun() {
    if (ink::Scene* s = scene()) s->destroy(object(), kLifetime);
}

void DinamitExplosion::onFrame() {
    if (ink::Input::mouseDown()) ink::log::info("SOSI");
}
