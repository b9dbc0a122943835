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
}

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

// Runs `steps` engine frames of `step` seconds, then the same steps of the
// bare world, one after the other so both see the same machine load; adds
// the seconds to the totals and reports the engine's time as the
// iteration's.
void timeBoth(benchmark::State& state, ink::Engine& engine, b2World& world, int steps, float step,
              double& engineSeconds, double& bareSeconds);
// Per-step figures and their ratio as the benchmark's counters.
void reportBoth(benchmark::State& state, int steps, double engineSeconds, double bareSeconds,
                const char* engineCounter);

}  // namespace bench
