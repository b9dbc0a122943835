/*
 * Registers joints and force fields with the physics world and records what a joint needs to be
 * built. Setters never touch the Box2D joint: they store the value and flag the joint through
 * rebuild(). The angle between the two parts is taken once, at the first activation, and kept for
 * later ones.
 */
#include "engine/physics/Joints.h"

#include "engine/physics/WorldImpl.h"
#include "engine/scene/Registry.h"

namespace ink {

INK_COMPONENT(Joint) { Joint::describe(c); }
INK_COMPONENT(HingeJoint) {
    c.base<Joint>();
    HingeJoint::describe(c);
}
INK_COMPONENT(FixedJoint) {
    c.base<Joint>();
    FixedJoint::describe(c);
}
INK_COMPONENT(PointForceField) {
    c.field("forceMagnitude", &PointForceField::forceMagnitude);
    c.field("radius", &PointForceField::radius);
    c.field("falloff", &PointForceField::falloff);
    c.field("scaleByMass", &PointForceField::scaleByMass);
    c.field("layers", &PointForceField::layers);
}

void Joint::describe(ComponentBuilder<Joint>& c) {
    c.field("connectedBody", &Joint::connected_);
    c.field("anchor", &Joint::anchor_);
    c.field("enableCollision", &Joint::enableCollision_);
}
void HingeJoint::describe(ComponentBuilder<HingeJoint>& c) {
    c.field("useLimits", &HingeJoint::useLimits_);
    c.field("lowerAngle", &HingeJoint::lowerAngle_);
    c.field("upperAngle", &HingeJoint::upperAngle_);
}
void FixedJoint::describe(ComponentBuilder<FixedJoint>&) {}

Joint::~Joint() {
    if (live_.world) live_.world->removeJoint(*this);
}

void Joint::onActivate() {
    // Later activations keep the first angle, so a figure that goes limp in mid-swing does not
    // shift its rest pose.
    if (!live_.hasRest) {
        const Transform& own = transform();
        const float a = poseOf(own.worldMatrix()).angle;
        const float b = connected_ ? poseOf(connected_->transform().worldMatrix()).angle : 0;
        // Mirroring reverses the sense of rotation, so the sign is undone: parts at 30 and 10
        // degrees give 20, and their mirrored copy's -20 becomes 20 too. Without a connected body
        // the world counts as angle 0.
        live_.restAngle = (a - b) * (own.mirrored() ? -1.0f : 1.0f);
        live_.hasRest = true;
    }
    PhysicsWorld::get().impl().addJoint(*this);
}

void Joint::onDeactivate() {
    if (live_.world) live_.world->removeJoint(*this);
}

void Joint::rebuild() {
    if (!live_.world) return;
    // `stale` marks this joint and jointsDirty alerts the world; several setters in a row just set
    // the same flags again.
    live_.stale = true;
    live_.world->jointsDirty = true;
}

void Joint::setConnectedBody(Body* body) {
    connected_ = body;
    rebuild();
}

void Joint::setAnchor(Vec2 anchor) {
    anchor_ = anchor;
    rebuild();
}

void Joint::setEnableCollision(bool enable) {
    enableCollision_ = enable;
    rebuild();
}

void HingeJoint::setLimits(bool use, float lowerDegrees, float upperDegrees) {
    useLimits_ = use;
    lowerAngle_ = lowerDegrees;
    upperAngle_ = upperDegrees;
    rebuild();
}

float HingeJoint::jointAngle() const {
    const auto* j = static_cast<const b2RevoluteJoint*>(live_.joint);
    const float mirror = transform().mirrored() ? -1.0f : 1.0f;
    // Box2D measures body B against body A, and the minus turns that round. A reading of -0.5
    // radians gives about 28.6 degrees, or -28.6 on a mirrored figure; with no joint it is 0.
    return j ? -j->GetJointAngle() * kRadToDeg * mirror : 0;
}

void PointForceField::onActivate() { PhysicsWorld::get().impl().addField(*this); }

void PointForceField::onDeactivate() {
    if (live_.world) live_.world->removeField(*this);
}

}  // namespace ink
