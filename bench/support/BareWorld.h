// The bodies, shapes and joints of a loaded scene copied into a bare Box2D
// world, so that a benchmark can step the same physics with and without the
// engine around it.
#pragma once

#include <box2d/box2d.h>

#include <memory>
#include <vector>

namespace benchmark {
class State;
}

namespace ink {
class Engine;
class Scene;
class PhysicsWorld;
}  // namespace ink

namespace bench {

struct Layout {
    struct Shape {
        bool box;
        b2Vec2 corners[4];
        b2Vec2 center;
        float radius;
    };
    struct BodyDesc {
        bool dynamic;
        b2Vec2 p;
        float angle;
        float mass, gravityScale, linearDamping, angularDamping;
        // The engine keeps a figure's parts from touching each other; Box2D's
        // own way is a shared negative group.
        int group;
        std::vector<Shape> shapes;
    };
    struct JointDesc {
        int a, b;
        b2Vec2 anchor;
        bool limits;
        float lower, upper;
    };
    std::vector<BodyDesc> bodies;
    std::vector<JointDesc> joints;
};

// Solid colliders only: trigger areas and switched-off colliders take no
// part in the solver.
Layout layoutOf(ink::Scene& scene);
std::unique_ptr<b2World> bareWorld(const Layout& layout);

// An exact copy of the engine's own Box2D world as it stands: every body
// with its type, pose, velocities, damping, gravity scale, mass, fixed
// rotation, enabled, awake and sleep flags; every fixture with its shape,
// sensor flag, friction and restitution; every joint; the world's settings.
// Its contact filter asks the engine's own, fixture for fixture, so the same
// pairs collide. What it cannot copy: Box2D keeps the bodies' sleep timers
// private, so they start from zero (a body asleep stays asleep). The copy
// has no contact listener: reporting contacts is the engine's work.
class WorldCopy {
public:
    explicit WorldCopy(ink::PhysicsWorld& source);
    ~WorldCopy();
    b2World& world() { return *world_; }
    void step(float seconds);

private:
    struct Filter;
    std::unique_ptr<Filter> filter_;
    std::unique_ptr<b2World> world_;
    int velocityIterations_, positionIterations_;
};

// What a world simulates: the figures a reader compares between the engine's
// world and its copy.
struct WorldFigures {
    int awakeBodies = 0, enabledBodies = 0, joints = 0, touchingContacts = 0;
};
WorldFigures figuresOf(b2World& world);
void reportFigures(benchmark::State& state, const char* side, const WorldFigures& f);

// The engine's frames of a timed run, on their own for instruction counts.
void stepEngineFrames(ink::Engine& engine, int steps, float step);

// Runs `steps` engine frames of `step` seconds, then the same steps of the
// bare world, one after the other so both see the same machine load; adds
// the seconds to the totals and reports the engine's time as the
// iteration's.
void timeBoth(benchmark::State& state, ink::Engine& engine, b2World& world, int steps, float step,
              double& engineSeconds, double& bareSeconds);
void timeBoth(benchmark::State& state, ink::Engine& engine, WorldCopy& world, int steps, float step,
              double& engineSeconds, double& bareSeconds);
// Per-step figures and their ratio as the benchmark's counters.
void reportBoth(benchmark::State& state, int steps, double engineSeconds, double bareSeconds,
                const char* engineCounter);

}  // namespace bench
