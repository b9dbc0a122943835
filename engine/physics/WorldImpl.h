// Inside the physics module only: the Box2D world and the bookkeeping that
// ties bodies, fixtures and joints to components.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory_resource>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"

namespace ink {

// A rigid placement: where a body is, given its object's world matrix. The
// rest of the matrix (mirroring, scale) goes into the fixtures' shapes.
struct Pose {
    Vec2 p;
    float angle = 0;  // radians
};
Pose poseOf(const Affine2& world);
Affine2 inversePose(const Pose& pose);
bool nearlyEqual(const Affine2& a, const Affine2& b, float eps);

// Grows Box2D's own pools of a new, empty world to a busy fight's size, so
// that play does not grow them; the world then steps exactly as before.
void warmAllocators(b2World& world);

struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter, b2DestructionListener {
    explicit Impl(PhysicsWorld& owner);
    ~Impl() override;

    PhysicsWorld& owner;
    b2World world;
    b2Body* ground = nullptr;  // the world side of joints without a connected body
    std::uint32_t matrix[kLayerCount];

    std::vector<Body*> bodies;
    std::vector<Collider*> colliders;
    std::vector<Collider*> dirty;
    // refresh()'s working list, handed back so that neither list loses its
    // room: colliders are marked and attached all through a fight.
    std::vector<Collider*> attaching;
    std::vector<Joint*> joints;
    std::vector<PointForceField*> fields;
    bool jointsDirty = false;
    std::uint32_t pass = 0;
    std::size_t pushesLastStep = 0;
    // Bodies whose shapes were rebuilt this step; kept to reuse its room.
    std::vector<b2Body*> resync;
    std::vector<Collider*> subtreeColliders;  // markSubtreeDirty's room
    // An edge's segments in its body's frame, rebuilt whenever the edge is
    // built or reshaped; kept to reuse its room.
    std::vector<std::pair<Vec2, Vec2>> edgeRoom;
    Affine2 worldOf(Body& b);
    static void rememberPose(Body& b, const Affine2& w, Vec2 at, float angle);
    // After a pull: the pose the simulation gave, with what lets the next
    // pull follow it without reading angles back.
    void rememberPull(Body& b, const Affine2& w, const Affine2& local, Vec2 at, float angle);
    void orderBodies();
    // Whether orderBodies has anything to do: bodies came or went, or some
    // object moved in the hierarchy since it last ran.
    bool bodiesChanged = true;
    std::uint64_t orderedAtHierarchy = 0;

    struct PairKey {
        const Collider* a;
        const Collider* b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairHash {
        std::size_t operator()(const PairKey& k) const {
            return std::hash<const void*>()(k.a) * 31u ^ std::hash<const void*>()(k.b);
        }
    };
    struct Pair {
        Ref<Collider> a, b;
        int count = 0;
        bool trigger = false;
        bool fresh = true;
        // When the touch began, counted in touches: the map's own order
        // follows the colliders' addresses, which differ from run to run.
        std::uint64_t since = 0;
    };
    std::uint64_t pairsMade = 0;
    // Contacts begin and end all through a fight; the pool recycles the
    // map's nodes so that a steady fight frame allocates nothing.
    std::pmr::unsynchronized_pool_resource pairNodes;
    std::pmr::unordered_map<PairKey, Pair, PairHash> pairs{&pairNodes};

    enum class EventKind { Enter, Exit };
    struct Event {
        EventKind kind;
        bool trigger;
        Ref<Collider> a, b;
        ContactPoint points[2];
        int pointCount = 0;
        Vec2 velocityA, velocityB;
        std::uint64_t since = 0;  // a stay's Pair::since
    };
    std::vector<Event> events;
    // Reused by dispatch(), which never runs inside itself.
    std::vector<Event> batch;
    std::vector<Event> stays;
    void deliverBatch();

    // Registration, from the components' activation hooks.
    void addBody(Body& b);
    void removeBody(Body& b);
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void markDirty(Collider& c);
    void markSubtreeDirty(Object& o);
    void addJoint(Joint& j);
    void removeJoint(Joint& j);
    void addField(PointForceField& f);
    void removeField(PointForceField& f);

    // Bodies.
    void applyMass(Body& b);
    void applyConstraints(Body& b);
    void applyContinuous(Body& b);
    void syncBodyFromTransform(Body& b);
    void holdAsleep(Body& b);
    // The inverse of a body's world matrix in this pass.
    const Affine2& inverseOf(Body& b);
    // Whether it turns what is under it without shearing, in this pass.
    bool conformalOf(Body& b);

    // Colliders.
    void attach(Collider& c);
    void detach(Collider& c);
    Affine2 relativeOf(const Collider& c) const;
    void buildFixtures(Collider& c, b2Body* body, const Affine2& rel);
    bool reshape(Collider& c, const Affine2& rel);

    // Joints.
    void destroyJoint(Joint& j);
    void refreshJoints();

    void refresh();
    void step(float dt);
    void pushTransforms();
    void applyFields();
    void pullTransforms();
    // Puts to sleep the groups of bodies that lie still by their resting
    // speeds (Body::setRestingSpeed).
    void settle(float dt);
    bool settledGroup(Body& first);
    std::uint32_t restPass = 0;
    std::vector<Body*> restGroup;  // settle's room, kept
    void dispatch();
    void deliver(const Event& e);

    // Box2D callbacks.
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void SayGoodbye(b2Joint* joint) override;
    void SayGoodbye(b2Fixture* fixture) override;

    template <class T>
    static void swapRemove(std::vector<T*>& list, T* item, std::size_t index) {
        if (index < list.size() && list[index] == item) {
            list[index] = list.back();
            list[index]->live_.index = index;
            list.pop_back();
        }
    }

    static Collider* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }
};

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }

}  // namespace ink
