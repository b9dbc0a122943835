/*
 * Holds the settings of the collider shapes and tells the physics world when they change.
 * Activation registers the collider with the world, which builds its Box2D fixtures; a new size,
 * radius, point list or trigger state discards those and queues a rebuild. Friction and bounciness
 * are written straight to the existing fixtures, and an empty fixture list means nothing is
 * attached yet.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/WorldImpl.h"
#include "engine/scene/Registry.h"

namespace ink {

INK_COMPONENT(Collider) { Collider::describe(c); }
INK_COMPONENT(BoxCollider) {
    c.base<Collider>();
    BoxCollider::describe(c);
}
INK_COMPONENT(CircleCollider) {
    c.base<Collider>();
    CircleCollider::describe(c);
}
INK_COMPONENT(EdgeCollider) {
    c.base<Collider>();
    EdgeCollider::describe(c);
}

// There are no fields to describe: having the component on an object is the whole setting.
INK_COMPONENT(IgnoreCollisionsWithin) {}

void Collider::describe(ComponentBuilder<Collider>& c) {
    c.field("isTrigger", &Collider::trigger_);
    c.field("offset", &Collider::offset_);
    c.field("friction", &Collider::friction_).range(0, 1000);
    c.field("bounciness", &Collider::bounciness_).range(0, 1000);
}
void BoxCollider::describe(ComponentBuilder<BoxCollider>& c) {
    c.field("size", &BoxCollider::size_);
    // A box with no width or height has no area for the solver to work on.
    c.check([](BoxCollider& b, LoadContext& ctx) {
        // Written as a negated test so that NaN, which fails every comparison, is turned down
        // along with 0 and negative sizes.
        if (!(b.size_.x > 0 && b.size_.y > 0)) ctx.fail("BoxCollider.size", "a box needs a width and a height above 0");
    });
}
void CircleCollider::describe(ComponentBuilder<CircleCollider>& c) {
    c.field("radius", &CircleCollider::radius_).range(0, kWorldLimit);
    c.check([](CircleCollider& circle, LoadContext& ctx) {
        if (!(circle.radius_ > 0)) ctx.fail("CircleCollider.radius", "a circle needs a radius above 0");
    });
}
void EdgeCollider::describe(ComponentBuilder<EdgeCollider>& c) { c.field("points", &EdgeCollider::points_); }

// The derived shape's own members are already destroyed when this runs, so removal can rely only
// on what Collider itself holds.
Collider::~Collider() {
    if (live_.world) live_.world->removeCollider(*this);
}

void Collider::onActivate() { PhysicsWorld::get().impl().addCollider(*this); }

void Collider::onDeactivate() {
    if (live_.world) live_.world->removeCollider(*this);
}

Body* Collider::attachedBody() const { return live_.fixtures.empty() ? nullptr : live_.body; }

Vec2 Collider::worldCenter() const { return transform().transformPoint(offset_); }

void Collider::shapeChanged() {
    if (live_.world && live_.registered) {
        live_.world->detach(*this);
        live_.world->markDirty(*this);
    }
}

void Collider::setTrigger(bool trigger) {
    if (trigger_ == trigger) return;
    trigger_ = trigger;
    // A changed kind of touch ends the old touches and starts new ones.
    shapeChanged();
}

void Collider::setOffset(Vec2 offset) {
    offset_ = offset;
    // `relative` is the placement the fixtures were built with. Shifting it by 1000, say from 0.5
    // to 1000.5, makes it disagree with the real one, while the old fixtures stay in place until
    // the reshape.
    if (live_.world && !live_.fixtures.empty()) live_.relative.tx += 1e3f;  // reshaped on the next step
}

void Collider::setFriction(float friction) {
    friction_ = friction;
    // Box2D contacts that already exist keep the friction they were made with; new ones use this
    // value.
    for (b2Fixture* f : live_.fixtures) f->SetFriction(friction);
}

void Collider::setBounciness(float bounciness) {
    bounciness_ = bounciness;
    for (b2Fixture* f : live_.fixtures) f->SetRestitution(bounciness);
}

void BoxCollider::setSize(Vec2 size) {
    size_ = size;
    shapeChanged();
}

void CircleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

// Each segment has its own fixture, so going from 2 points to 3 changes their number from 1 to 2.
void EdgeCollider::setPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    shapeChanged();
}

}  // namespace ink
