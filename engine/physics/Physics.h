// Physics: rigid bodies, colliders, trigger areas, joints, a point force
// field and world queries, over Box2D. Game code includes these facade
// headers only; Box2D stays inside the module's .cpp files.
//
// Units: one world unit is one metre, masses in kilograms, angles in degrees
// at the facade (radians only inside), forces in newtons, impulses in N*s.
//
// The world is an engine module, PhysicsWorld. It is made on first use (the
// first body or collider that becomes active, or the first query), so a test
// or program that wants other defaults adds it itself before loading a scene:
//   engine.addModule(std::make_unique<PhysicsWorld>());
// Each fixed step it: attaches new or changed colliders to their bodies,
// pushes transforms moved by code or animation into the bodies, applies force
// fields, steps Box2D, writes simulated bodies back into their transforms
// (parents before children, converted into parent-local space), and then
// delivers contact and trigger-area events to the components of the
// collider's object and of its body's object.
//
// Queries see bodies where the last step left them (or where code put them
// before that step); static colliders are always current.
//
// The figure's feel, chosen so the game's impulses per unit of mass read
// right (a jump of 40, knock-backs of 25..38):
//   gravity                 (0, -9.81) m/s^2, the world default
//   figure                  3.0 m tall (feet to crown), 0.8 m wide, root body
//                           of mass 1 with frozen rotation
//   player gravity scale    16   (a 40 m/s jump rises about 4.3 m, one and a
//                                 half figure heights, and is down again in
//                                 about half a second)
//   player linear damping   0.5
//   enemy linear damping    18   on the root body, so a knock-back of 25..38
//                                 m/s slides about one body width (0.9..1.6 m)
//   enemy gravity scale     16
// kPlayerGravityScale and friends below carry the same numbers for code and
// tests; the figure templates write them into content.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/math/Vec.h"
#include "engine/runtime/Engine.h"

namespace ink {

class Body;
class Collider;
class Object;

inline constexpr Vec2 kDefaultGravity{0.0f, -9.81f};
inline constexpr float kFigureHeight = 3.0f;
inline constexpr float kFigureWidth = 0.8f;
inline constexpr float kPlayerGravityScale = 16.0f;
inline constexpr float kPlayerLinearDamping = 0.5f;
inline constexpr float kEnemyGravityScale = 16.0f;
inline constexpr float kEnemyLinearDamping = 18.0f;

inline constexpr int kLayerCount = 32;

// A set of layers 0..31. In content: a number (the bit mask) or a list of
// layer numbers, [0, 8].
struct LayerMask {
    std::uint32_t bits = 0xFFFFFFFFu;

    static constexpr LayerMask all() { return {0xFFFFFFFFu}; }
    static constexpr LayerMask none() { return {0}; }
    static constexpr LayerMask of(std::initializer_list<int> layers) {
        LayerMask m{0};
        for (int l : layers)
            if (l >= 0 && l < kLayerCount) m.bits |= 1u << l;
        return m;
    }
    constexpr bool contains(int layer) const { return layer >= 0 && layer < kLayerCount && (bits >> layer) & 1u; }
    constexpr bool operator==(const LayerMask&) const = default;
};
void readValue(const Data& d, LayerMask& out, LoadContext& ctx);

enum class ForceMode { Force, Impulse };

struct ContactPoint {
    Vec2 point;
    // From the other collider towards this one's body.
    Vec2 normal;
};

// What a collider's components hear about a touch. `collider` is the other
// side; its own object (tag, layer, components) is what the game tests.
struct Collision {
    Collider* collider = nullptr;       // the other collider
    Collider* otherCollider = nullptr;  // this side's collider
    Body* body = nullptr;               // the other collider's body, if it has one
    Object* object = nullptr;           // the other collider's own object
    Vec2 relativeVelocity;
    ContactPoint contacts[2];
    int contactCount = 0;  // none on exit
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
};

// Which colliders a query considers. Disabled colliders and colliders on
// bodies that are not simulated are never found.
struct QueryFilter {
    LayerMask layers = LayerMask::all();
    bool includeTriggers = false;
};

class PhysicsWorld : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running engine, made and added on first use.
    static PhysicsWorld& get();
    // The world of the running engine if it has one.
    static PhysicsWorld* find();

    Vec2 gravity() const;
    void setGravity(Vec2 g);
    // Solver iterations per step (Box2D's velocity and position passes).
    int velocityIterations = 8;
    int positionIterations = 3;

    // The collision matrix: whether colliders on layers a and b touch.
    // Every pair touches until told otherwise.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    // Back to the defaults: gravity, iterations, all layers touching.
    void resetSettings();

    // Queries; results in the order Box2D finds them, each collider once.
    void overlapCircle(Vec2 center, float radius, std::vector<Collider*>& out, QueryFilter filter = {});
    void overlapBox(Vec2 center, Vec2 size, float angleDegrees, std::vector<Collider*>& out, QueryFilter filter = {});
    std::optional<RaycastHit> raycast(Vec2 origin, Vec2 direction, float distance, QueryFilter filter = {});
    // Whether the shapes of a and b touch (overlap, where one is a trigger)
    // as of the last step. An area callback names only the other collider;
    // this tells which of its own it entered.
    bool touching(const Collider& a, const Collider& b) const;

    // One world step of `seconds` (the engine calls it through fixedStep).
    void step(float seconds);
    // Brings attachments and geometry up to date without stepping.
    void refresh();

    std::size_t bodyCount() const;
    std::size_t jointCount() const;
    // How much of the world the last step simulated, for benchmarks and
    // tests that check ragdolls really sleep.
    struct StepFigures {
        std::size_t awakeBodies = 0;
        std::size_t touchingContacts = 0;
        // Bodies moved from their objects' transforms before the step (each
        // one woken).
        std::size_t pushedBodies = 0;
    };
    StepFigures stepFigures() const;

    void fixedStep(float seconds) override { step(seconds); }
    void sceneUnloading(Scene&) override;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// Shorthands over the running engine's world.
namespace physics {
std::vector<Collider*> overlapCircle(Vec2 center, float radius, LayerMask layers = LayerMask::all(),
                                     bool includeTriggers = false);
std::vector<Collider*> overlapBox(Vec2 center, Vec2 size, float angleDegrees, LayerMask layers = LayerMask::all(),
                                  bool includeTriggers = false);
std::optional<RaycastHit> raycast(Vec2 origin, Vec2 direction, float distance, LayerMask layers = LayerMask::all(),
                                  bool includeTriggers = false);
}  // namespace physics

}  // namespace ink
