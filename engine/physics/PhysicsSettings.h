// Per-scene physics settings: put one on any object of a scene. The world
// takes them when the component becomes active and returns to its defaults
// when the scene unloads.
#pragma once

#include <array>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"

namespace ink {

class PhysicsSettings : public Component {
public:
    Vec2 gravity = kDefaultGravity;
    int velocityIterations = 8;
    int positionIterations = 3;
    // Layer pairs whose colliders pass through each other.
    std::vector<std::array<int, 2>> ignoreLayerCollisions;

    void onActivate() override;
    // Writes these settings into the world.
    void apply(PhysicsWorld& world) const;
};

}  // namespace ink
