/*
 * Binds a scene's physics settings to content fields with ranges and, on activation, writes them
 * into the running engine's world, making that world if there is none.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/scene/Registry.h"

namespace ink {

namespace {
constexpr double kMostIterations = 100;
}  // namespace

INK_COMPONENT(PhysicsSettings) {
    c.field("gravity", &PhysicsSettings::gravity).range(-1000, 1000);
    // Each iteration is a pass over every contact, every step.
    c.field("velocityIterations", &PhysicsSettings::velocityIterations).range(1, kMostIterations);
    c.field("positionIterations", &PhysicsSettings::positionIterations).range(1, kMostIterations);
    c.field("ignoreLayerCollisions", &PhysicsSettings::ignoreLayerCollisions).range(0, 31);
}

void PhysicsSettings::onActivate() { apply(PhysicsWorld::get()); }

void PhysicsSettings::apply(PhysicsWorld& world) const {
    world.setGravity(gravity);
    // The fields are public, so code can set them outside the ranges above; one pass is the least.
    world.velocityIterations = std::max(1, velocityIterations);
    world.positionIterations = std::max(1, positionIterations);
    // Only switches pairs off: one dropped from the list before a second apply stays off until
    // resetSettings or setLayerCollision turns it on.
    for (const auto& pair : ignoreLayerCollisions) world.setLayerCollision(pair[0], pair[1], false);
}

}  // namespace ink
