// A projectile of an enemy gun: armed by a shot, it raises DamageOnPlayer
// with the shot's damage when it meets the player, then disarms itself
// until the next shot.
#pragma once

#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class CircleCollider;
}  // namespace ink

class EnemyBullet : public ink::Component {
public:
    // Set by the gun for each shot.
    float damage = 0;
    // Configured; the flight is animated, so nothing reads it.
    float speed = 0;
    // Taken at creation.
    ink::Ref<ink::CircleCollider> my_collider;

    void onCreate() override;
    void onAreaEnter(ink::Collider& other) override;
    void onCollisionEnter(const ink::Collision& collision) override;

    // Arms the projectile for a shot.
    void WeapBack();
    bool armed() const;

private:
    ink::CircleCollider* collider();
    void meet(const ink::Object& other);
};
