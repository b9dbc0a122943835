// Joints between the body on the joint's object and a connected body (or
// the world when none is given). A joint acts only while it is enabled and
// both bodies are simulated; it is rebuilt from the bodies' poses at that
// moment, so anchors follow the pose the figure had when it went limp.
// Removing the component releases the bodies (a limb comes off).
#pragma once

#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/RunState.h"

class b2Joint;

namespace ink {

template <class T>
class ComponentBuilder;

class Joint : public Component {
public:
    Joint() = default;
    ~Joint() override;

    Body* connectedBody() const { return connected_.get(); }
    void setConnectedBody(Body* body);
    // The pivot in the joint object's local space.
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 anchor);
    // Whether the two joined bodies still collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool enable);

    // The Box2D joint exists (both bodies simulated, joint running).
    bool isActing() const { return live_.joint != nullptr; }

    void onActivate() override;
    void onDeactivate() override;

    static void describe(ComponentBuilder<Joint>& c);

protected:
    friend class HingeJoint;
    enum class Kind { Hinge, Fixed };
    explicit Joint(Kind kind) : kind_(kind) {}
    void rebuild();

    friend struct PhysicsWorld::Impl;

    Kind kind_ = Kind::Hinge;
    Ref<Body> connected_;
    Vec2 anchor_;
    bool enableCollision_ = false;

    struct Live {
        PhysicsWorld::Impl* world = nullptr;
        b2Joint* joint = nullptr;
        Body* builtFor = nullptr;  // the connected body the joint was made with
        bool registered = false;
        bool stale = false;
        bool hasRest = false;
        float restAngle = 0;  // radians, own against connected, unmirrored
        std::size_t index = 0;
    };
    RunState<Live> live_;
};

// Turns about the anchor. Limits are degrees of the joint's part against the
// connected part, counted from the pose the two had when the joint first
// became active (the rest pose of a template copy); a mirrored figure
// mirrors them.
class HingeJoint : public Joint {
public:
    HingeJoint() : Joint(Kind::Hinge) {}
    bool useLimits() const { return useLimits_; }
    float lowerAngle() const { return lowerAngle_; }
    float upperAngle() const { return upperAngle_; }
    void setLimits(bool use, float lowerDegrees, float upperDegrees);
    // Degrees of turn since the joint started acting.
    float jointAngle() const;
    static void describe(ComponentBuilder<HingeJoint>& c);

private:
    bool useLimits_ = false;
    float lowerAngle_ = -90;
    float upperAngle_ = 90;
};

// Holds the two bodies in the relative pose they had when it started acting.
class FixedJoint : public Joint {
public:
    FixedJoint() : Joint(Kind::Fixed) {}
    static void describe(ComponentBuilder<FixedJoint>& c);
};

// Pushes bodies within `radius` of the object's position away from it
// (pulls them with a negative magnitude), each step, at their centres.
class PointForceField : public Component {
public:
    // Newtons, or newtons per kilogram with scaleByMass.
    float forceMagnitude = 10;
    float radius = 2;
    // Weaker with distance: full at the centre, none at the radius.
    bool falloff = false;
    bool scaleByMass = false;
    LayerMask layers = LayerMask::all();

    void onActivate() override;
    void onDeactivate() override;

private:
    friend struct PhysicsWorld::Impl;
    struct Live {
        PhysicsWorld::Impl* world = nullptr;
    };
    RunState<Live> live_;
};

}  // namespace ink
