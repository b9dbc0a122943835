// A rigid body on an object. Colliders on the same object and on child
// objects (down to the next body) move with it and give it its shape.
#pragma once

#include <cstdint>

#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/RunState.h"

class b2Body;

namespace ink {

template <class T>
class ComponentBuilder;

enum class BodyType { Static, Kinematic, Dynamic };

// Axes the solver may not move. Flags: x = 1, y = 2, rotation = 4.
enum class BodyConstraints : std::uint8_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezePositionXAndRotation = 5,
    FreezePositionYAndRotation = 6,
    FreezeAll = 7,
};
constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b) {
    return static_cast<BodyConstraints>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr bool hasFlag(BodyConstraints set, BodyConstraints flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) == static_cast<std::uint8_t>(flag);
}

// Whether the solver sweeps a body along each step's path against the
// static world (ground, walls) and moving platforms, so that it stops at the
// first touch instead of passing into or through them. A sweep costs a
// time-of-impact search per nearby pair every step it is made. Every body is
// swept by default: a ragdoll's limbs need it even at rest, or a limb pressed
// under a heavier part sinks into the ground.
enum class Continuous : std::uint8_t {
    Off,       // moves in whole steps
    WhenFast,  // swept in the steps where it moves more than half its thinnest part
    Always,
    AgainstAll,  // swept against every body too (shots, thrown blades)
};

class Body : public Component {
public:
    Body() = default;
    ~Body() override;

    BodyType bodyType() const { return type_; }
    void setBodyType(BodyType type);

    // A body that is not simulated takes no part in the world: no motion,
    // no contacts, not found by queries; its transform is left alone. When
    // it is simulated again it starts from where its transform is.
    bool simulated() const { return simulated_; }
    void setSimulated(bool simulated);

    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    // Per second; 0 is none.
    float linearDamping() const { return linearDamping_; }
    void setLinearDamping(float damping);
    float angularDamping() const { return angularDamping_; }
    void setAngularDamping(float damping);

    // Kilograms. The configured mass, spread over the colliders' shapes.
    float mass() const { return mass_; }
    void setMass(float mass);

    // Metres per second, world space.
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    // Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);

    // Force: applied over the next step (newtons). Impulse: changes the
    // velocity at once by impulse / mass.
    void addForce(Vec2 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(float torque, ForceMode mode = ForceMode::Force);

    BodyConstraints constraints() const { return constraints_; }
    void setConstraints(BodyConstraints constraints);

    Continuous continuous() const { return continuous_; }
    void setContinuous(Continuous continuous);

    // Where the simulation has the body (the transform's place once synced).
    Vec2 position() const;
    float rotation() const;
    bool isAwake() const;
    void wakeUp();

    // How slowly a body may still creep and count as lying still: metres
    // and degrees per second, measured as how far it gets from where it was
    // over half a second, so that trembling in place counts as still. The
    // world's own rule (under a hundredth of a metre per second at every
    // step) is never met by a heap of limbs falling at several times the
    // world's gravity, which jitters under that pull and would be simulated
    // for as long as it lies there. A body given resting speeds is put to
    // sleep, with everything it touches or is joined to, once all of them
    // have stayed within their own reach for half a second; a body among
    // them without resting speeds leaves the whole group to the world's own
    // rule. Zero, the default, keeps the world's rule.
    void setRestingSpeed(float metresPerSecond, float degreesPerSecond);
    float restingSpeed() const { return restingSpeed_; }

    void onActivate() override;
    void onDeactivate() override;

    static void describe(ComponentBuilder<Body>& c);

private:
    friend struct PhysicsWorld::Impl;

    BodyType type_ = BodyType::Dynamic;
    bool simulated_ = true;
    float gravityScale_ = 1;
    float linearDamping_ = 0;
    float angularDamping_ = 0.05f;
    float mass_ = 1;
    BodyConstraints constraints_ = BodyConstraints::None;
    Continuous continuous_ = Continuous::Always;
    float restingSpeed_ = 0;
    float restingTurn_ = 0;  // radians per second

    struct Live {
        b2Body* body = nullptr;
        PhysicsWorld::Impl* world = nullptr;
        Affine2 synced{};  // the world matrix the body and transform last agreed on
        bool hasSynced = false;
        // The body's pose when `synced` was taken, so that a step which finds
        // the object still at `synced` need not read the pose back out of it.
        bool syncedPoseKnown = false;
        Vec2 syncedAt;
        float syncedAngle = 0;
        // What the body's rotation leaves of `synced` (its mirror and scale:
        // synced's linear part turned back by syncedAngle), while the body
        // only turns and moves, so a pull writes the object's new matrix from
        // Box2D's own rotation instead of from angles.
        bool shapeKnown = false;
        Affine2 shape{};
        // The local matrix `synced` was made with, and the parent body's
        // angle and `reshapes` then: while neither changed other than by the
        // simulation, the parent's turn is the child's, and the child's pose
        // needs no angle read out of its matrix.
        Affine2 syncedLocal{};
        bool relativeKnown = false;
        float parentAngleAtSync = 0;
        std::uint32_t parentReshapesAtSync = 0;
        // Counts the times `synced` changed other than by a rigid move.
        std::uint32_t reshapes = 0;
        bool pushed = false;  // moved from its transform this step
        // The body on the parent object and this body's world matrix as of
        // the current pass, so a figure's parts reuse their parent's.
        Body* parentBody = nullptr;
        // The object's transform and its parent's, kept with parentBody.
        Transform* transform = nullptr;
        Transform* parentTransform = nullptr;
        std::uint32_t pass = 0;
        Affine2 passWorld{};
        // passWorld's inverse and whether it shears, for the children's
        // pulls, worked out once a pass.
        std::uint32_t inversePass = 0;
        Affine2 passInverse{};
        std::uint32_t conformalPass = 0;
        bool passConformal = false;
        Vec2 frozenPosition;
        int depth = 0;
        std::size_t index = 0;  // in the world's list
        // Resting speeds are measured over half a second: where the body was
        // as the current half second began and how much of it has passed,
        // and whether the half second before went by within reach.
        bool restPlaced = false;
        bool resting = false;
        Vec2 restAt;
        float restAngle = 0;
        float restFor = 0;
        std::uint32_t restPass = 0;
    };
    RunState<Live> live_;
};

}  // namespace ink

INK_ENUM_NAMES(ink::BodyType, "Static", "Kinematic", "Dynamic");
INK_ENUM_NAMES(ink::Continuous, "Off", "WhenFast", "Always", "AgainstAll");
INK_ENUM_NAMES(ink::BodyConstraints, "None", "FreezePositionX", "FreezePositionY", "FreezePosition", "FreezeRotation",
               "FreezePositionXAndRotation", "FreezePositionYAndRotation", "FreezeAll");
