/*
 * Binds a scene's physics settings to content fields and, on activation, copies them into the
 * running engine's world, which is made if absent.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/scene/Registry.h"

namespace ink {

INK_COMPONENT(PhysicsSettings) {
    c.field("gravity", &PhysicsSettings::gravity);
    c.field("velocityIterations", &PhysicsSettings::velocityIterations);
    c.field("positionIterations", &PhysicsSettings::positionIterations);
    c.field("ignoreLayerCollisions", &PhysicsSettings::ignoreLayerCollisions);
}

void PhysicsSettings::onActivate() { apply(PhysicsWorld::get()); }

void PhysicsSettings::apply(PhysicsWorld& world) const {
    world.setGravity(gravity);
    // Zero or negative counts become 1.
    world.velocityIterations = std::max(1, velocityIterations);
    world.positionIterations = std::max(1, positionIterations);
    // Only switches pairs off, so pairs ignored by an earlier apply stay ignored; a pair outside
    // layers 0..31 is logged and skipped.
    for (const auto& pair : ignoreLayerCollisions) world.setLayerCollision(pair[0], pair[1], false);
}

}  // namespace ink
