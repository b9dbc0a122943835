/*
 * Keeps a body's settings in its own fields and hands each change on to Box2D while live_.body is
 * set; before that a setter only stores the value. Activation and deactivation enter and leave the
 * physics world that live_.world points to, and mass, constraints and sweeping are applied through
 * it. Velocities, forces and torques have no field behind them, so without a Box2D body they are
 * dropped and velocities read as zero.
 */
#include "engine/physics/Body.h"

#include <algorithm>

#include "engine/physics/WorldImpl.h"
#include "engine/scene/Registry.h"

namespace ink {

namespace {
constexpr double kMostGravityScale = 1000;
constexpr double kMostDamping = 10000;
constexpr double kMostMass = 1e6;
}  // namespace

INK_COMPONENT(Body) { Body::describe(c); }

void Body::describe(ComponentBuilder<Body>& c) {
    c.field("bodyType", &Body::type_);
    c.field("simulated", &Body::simulated_);
    // What the solver can take: no negative damping, no scale or mass
    // whose products run out of floats.
    c.field("gravityScale", &Body::gravityScale_).range(-kMostGravityScale, kMostGravityScale);
    c.field("linearDamping", &Body::linearDamping_).range(0, kMostDamping);
    c.field("angularDamping", &Body::angularDamping_).range(0, kMostDamping);
    c.field("mass", &Body::mass_).range(0, kMostMass);
    c.field("constraints", &Body::constraints_);
    c.field("continuous", &Body::continuous_);
}

Body::~Body() {
    if (live_.world) live_.world->removeBody(*this);
}

void Body::onActivate() { PhysicsWorld::get().impl().addBody(*this); }

void Body::onDeactivate() {
    if (live_.world) live_.world->removeBody(*this);
}

void Body::setBodyType(BodyType type) {
    if (type_ == type) return;
    type_ = type;
    if (!live_.body) return;
    live_.body->SetType(type == BodyType::Static      ? b2_staticBody
                        : type == BodyType::Kinematic ? b2_kinematicBody
                                                      : b2_dynamicBody);
    // SetType makes Box2D work the mass out again from the fixtures, so the configured mass has to
    // go on after it.
    live_.world->applyMass(*this);
    live_.world->jointsDirty = true;
}

void Body::setContinuous(Continuous continuous) {
    continuous_ = continuous;
    if (!live_.body) return;
    live_.world->applyContinuous(*this);
}

void Body::setSimulated(bool simulated) {
    if (simulated_ == simulated) return;
    simulated_ = simulated;
    if (!live_.body) return;
    // The transform may have moved while the body was off, so the pose is taken from it before
    // SetEnabled puts the shapes back into collision detection.
    if (simulated) live_.world->syncBodyFromTransform(*this);
    live_.body->SetEnabled(simulated);
    // SetEnabled leaves the sleep state alone, so a body switched off while asleep would otherwise
    // come back asleep.
    if (simulated) live_.body->SetAwake(true);
    live_.world->jointsDirty = true;
}

void Body::setGravityScale(float scale) {
    gravityScale_ = scale;
    if (live_.body) {
        live_.body->SetGravityScale(scale);
        // Box2D does not wake a body for a new scale: one asleep at scale 0 would stay floating
        // after a change to 1.
        live_.body->SetAwake(true);
    }
}

void Body::setLinearDamping(float damping) {
    linearDamping_ = damping;
    if (live_.body) live_.body->SetLinearDamping(damping);
}

void Body::setAngularDamping(float damping) {
    angularDamping_ = damping;
    if (live_.body) live_.body->SetAngularDamping(damping);
}

void Body::setMass(float mass) {
    mass_ = mass;
    if (live_.body) live_.world->applyMass(*this);
}

Vec2 Body::velocity() const { return live_.body ? fromB2(live_.body->GetLinearVelocity()) : Vec2{}; }

void Body::setVelocity(Vec2 v) {
    if (live_.body) live_.body->SetLinearVelocity(toB2(v));
}

float Body::angularVelocity() const { return live_.body ? live_.body->GetAngularVelocity() * kRadToDeg : 0; }

void Body::setAngularVelocity(float degreesPerSecond) {
    if (live_.body) live_.body->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

// Box2D takes pushes on dynamic bodies only. The `true` wakes a sleeping body, which would
// otherwise ignore the push.
void Body::addForce(Vec2 force, ForceMode mode) {
    if (!live_.body) return;
    if (mode == ForceMode::Impulse)
        live_.body->ApplyLinearImpulseToCenter(toB2(force), true);
    else
        live_.body->ApplyForceToCenter(toB2(force), true);
}

// A push off the centre of mass also turns the body: 10 newtons upwards, 2 metres to the right of
// it, add a torque of 20 counter-clockwise.
void Body::addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode) {
    if (!live_.body) return;
    if (mode == ForceMode::Impulse)
        live_.body->ApplyLinearImpulse(toB2(force), toB2(worldPoint), true);
    else
        live_.body->ApplyForce(toB2(force), toB2(worldPoint), true);
}

void Body::addTorque(float torque, ForceMode mode) {
    if (!live_.body) return;
    if (mode == ForceMode::Impulse)
        live_.body->ApplyAngularImpulse(torque, true);
    else
        live_.body->ApplyTorque(torque, true);
}

void Body::setConstraints(BodyConstraints constraints) {
    constraints_ = constraints;
    if (live_.body) live_.world->applyConstraints(*this);
}

Vec2 Body::position() const { return live_.body ? fromB2(live_.body->GetPosition()) : transform().position().xy(); }

float Body::rotation() const {
    return live_.body ? live_.body->GetAngle() * kRadToDeg : poseOf(transform().worldMatrix()).angle * kRadToDeg;
}

bool Body::isAwake() const { return live_.body && live_.body->IsAwake(); }

void Body::wakeUp() {
    if (live_.body) live_.body->SetAwake(true);
}

void Body::setRestingSpeed(float metresPerSecond, float degreesPerSecond) {
    restingSpeed_ = std::max(metresPerSecond, 0.0f);
    restingTurn_ = std::max(degreesPerSecond, 0.0f) * kDegToRad;
    // The half second of measuring starts over, so stillness judged by the old speeds does not
    // count towards the new ones.
    live_.restPlaced = false;
    live_.resting = false;
}

}  // namespace ink
