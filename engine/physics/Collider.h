// Colliders: box, circle and edge shapes. A collider belongs to the nearest
// running body on its own object or above it; with none it is static.
// Enabling and disabling the component switches the collider on and off.
// A trigger collider does not push: it reports areas entered, stayed in
// and left instead of collisions.
#pragma once

#include <vector>

#include "engine/physics/FixtureList.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"

class b2Fixture;
class b2Body;

namespace ink {

template <class T>
class ComponentBuilder;

class Collider : public Component {
public:
    enum class Shape { Box, Circle, Edge };

    Collider() = default;
    ~Collider() override;

    Shape shape() const { return shape_; }

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    // Centre of the shape in the object's local space.
    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    float friction() const { return friction_; }
    void setFriction(float friction);
    float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);

    // The body this collider moves with, or nullptr when it is static (or
    // not running).
    Body* attachedBody() const;
    // The shape's centre in world space.
    Vec2 worldCenter() const;

    void onActivate() override;
    void onDeactivate() override;

    static void describe(ComponentBuilder<Collider>& c);

protected:
    explicit Collider(Shape shape) : shape_(shape) {}
    // The shape's size changed: rebuild it before the next step or query.
    void shapeChanged();

private:
    friend struct PhysicsWorld::Impl;

    Shape shape_ = Shape::Box;
    bool trigger_ = false;
    Vec2 offset_;
    float friction_ = 0.4f;
    float bounciness_ = 0;

    struct Live {
        PhysicsWorld::Impl* world = nullptr;
        Body* body = nullptr;   // attached body, or nullptr with `own` static body
        b2Body* own = nullptr;  // the static body of a collider without a body
        FixtureList fixtures;
        Affine2 relative{};  // the shape's placement in its body's frame when built
        int layer = 0;
        const Component* group = nullptr;  // colliders of one group never touch
        bool dirty = true;                 // needs (re)attaching
        bool queued = false;
        bool registered = false;
        std::size_t index = 0;
    };
    RunState<Live> live_;
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}
    Vec2 size() const { return size_; }
    void setSize(Vec2 size);
    static void describe(ComponentBuilder<BoxCollider>& c);

private:
    Vec2 size_{1, 1};
};

class CircleCollider : public Collider {
public:
    CircleCollider() : Collider(Shape::Circle) {}
    float radius() const { return radius_; }
    void setRadius(float radius);
    static void describe(ComponentBuilder<CircleCollider>& c);

private:
    float radius_ = 0.5f;
};

// A line through points in the object's local space (plus the offset),
// solid from both sides.
class EdgeCollider : public Collider {
public:
    EdgeCollider() : Collider(Shape::Edge) {}
    const std::vector<Vec2>& points() const { return points_; }
    void setPoints(std::vector<Vec2> points);
    static void describe(ComponentBuilder<EdgeCollider>& c);

private:
    std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

// Colliders on this object and below it never touch each other: the parts
// of one figure, which overlap at the joints, go limp without fighting.
class IgnoreCollisionsWithin : public Component {};

}  // namespace ink
