// N loose bodies and M limp eleven-part figures stepped through the engine
// (transforms pushed and pulled, contacts dispatched) against the same
// bodies, shapes and joints in a bare Box2D world, 60 steps from the same
// start on both sides.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include <chrono>
#include "engine/content/Data.h"
#include "engine/log/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"

namespace {

constexpr int kSteps = 60;
constexpr float kStep = 0.02f;

std::string sceneJson(int loose, int figures) {
    std::string s = R"({"objects": [{"name": "Ground", "position": [0, -0.5],
        "components": [{"type": "BoxCollider", "size": [400, 1]}]})";
    for (int i = 0; i < loose; ++i) {
        const float x = -60.0f + static_cast<float>(i % 100) * 1.2f;
        const float y = 1.0f + static_cast<float>(i / 100) * 1.0f;
        const bool box = i % 2 == 0;
        s += ",{\"name\": \"L" + std::to_string(i) + "\", \"position\": [" + std::to_string(x) + ", " +
             std::to_string(y) + "], \"components\": [{\"type\": \"Body\", \"mass\": 1}, " +
             (box ? R"({"type": "BoxCollider", "size": [0.5, 0.5]})" : R"({"type": "CircleCollider", "radius": 0.3})") +
             "]}";
    }
    for (int i = 0; i < figures; ++i) {
        const float x = 70.0f + static_cast<float>(i) * 2.5f;
        s += ",{\"name\": \"F" + std::to_string(i) + "\", \"position\": [" + std::to_string(x) +
             ", 1.5], \"children\": [{\"template\": \"Rig/StickFigure\"}]}";
    }
    return s + "]}";
}

// The bodies and joints of a loaded scene, as plain data for a bare world.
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

void collect(ink::Object& o, Layout& out, std::vector<ink::Body*>& index, int group, int& groups) {
    if (o.get<ink::IgnoreCollisionsWithin>()) group = -(++groups);
    ink::Body* body = o.get<ink::Body>();
    std::vector<ink::Collider*> cs;
    o.getAll<ink::Collider>(cs);
    if (body || !cs.empty()) {
        const ink::Affine2 w = o.transform().worldMatrix();
        Layout::BodyDesc d{};
        d.dynamic = body != nullptr;
        d.p = {w.tx, w.ty};
        d.angle = std::atan2(-w.c, w.d);
        d.mass = body ? body->mass() : 0;
        d.gravityScale = body ? body->gravityScale() : 1;
        d.linearDamping = body ? body->linearDamping() : 0;
        d.angularDamping = body ? body->angularDamping() : 0;
        d.group = group;
        for (ink::Collider* c : cs) {
            Layout::Shape s{};
            if (auto* b = dynamic_cast<ink::BoxCollider*>(c)) {
                s.box = true;
                const ink::Vec2 h = b->size() * 0.5f, off = b->offset();
                const ink::Vec2 k[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
                for (int i = 0; i < 4; ++i) s.corners[i] = {k[i].x + off.x, k[i].y + off.y};
            } else if (auto* r = dynamic_cast<ink::CircleCollider*>(c)) {
                s.box = false;
                s.center = {r->offset().x, r->offset().y};
                s.radius = r->radius();
            }
            d.shapes.push_back(s);
        }
        index.push_back(body);
        out.bodies.push_back(d);
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i), out, index, group, groups);
}

Layout layoutOf(ink::Scene& scene) {
    Layout out;
    std::vector<ink::Body*> index;
    int groups = 0;
    for (const auto& r : scene.roots()) collect(*r, out, index, 0, groups);
    std::vector<ink::HingeJoint*> hinges;
    scene.findAll<ink::HingeJoint>(hinges);
    auto find = [&](const ink::Body* b) {
        for (std::size_t i = 0; i < index.size(); ++i)
            if (index[i] == b) return static_cast<int>(i);
        return -1;
    };
    for (ink::HingeJoint* h : hinges) {
        const ink::Vec2 a = h->transform().position().xy();
        out.joints.push_back({find(h->object().get<ink::Body>()), find(h->connectedBody()), {a.x, a.y},
                              h->useLimits(), h->lowerAngle(), h->upperAngle()});
    }
    return out;
}

std::unique_ptr<b2World> bareWorld(const Layout& l) {
    auto w = std::make_unique<b2World>(b2Vec2(0, -9.81f));
    std::vector<b2Body*> made;
    for (const auto& d : l.bodies) {
        b2BodyDef def;
        def.type = d.dynamic ? b2_dynamicBody : b2_staticBody;
        def.position = d.p;
        def.angle = d.angle;
        def.gravityScale = d.gravityScale;
        def.linearDamping = d.linearDamping;
        def.angularDamping = d.angularDamping;
        b2Body* b = w->CreateBody(&def);
        for (const auto& s : d.shapes) {
            b2FixtureDef fd;
            fd.density = 1;
            fd.friction = 0.4f;
            fd.filter.groupIndex = static_cast<int16_t>(d.group);
            b2PolygonShape poly;
            b2CircleShape circle;
            if (s.box) {
                poly.Set(s.corners, 4);
                fd.shape = &poly;
            } else {
                circle.m_p = s.center;
                circle.m_radius = s.radius;
                fd.shape = &circle;
            }
            b->CreateFixture(&fd);
        }
        if (d.dynamic) {
            b2MassData md;
            b->GetMassData(&md);
            md.I *= d.mass / md.mass;
            md.mass = d.mass;
            b->SetMassData(&md);
        }
        made.push_back(b);
    }
    for (const auto& j : l.joints) {
        b2RevoluteJointDef def;
        def.Initialize(made[static_cast<std::size_t>(j.a)], made[static_cast<std::size_t>(j.b)], j.anchor);
        def.enableLimit = j.limits;
        def.lowerAngle = -j.upper * ink::kDegToRad;
        def.upperAngle = -j.lower * ink::kDegToRad;
        w->CreateJoint(&def);
    }
    return w;
}

struct EngineScene {
    EngineScene(int loose, int figures) {
        ink::log::setQuiet(true);
        ink::EngineConfig c;
        c.headless = true;
        engine = std::make_unique<ink::Engine>(c);
        json = sceneJson(loose, figures);
    }
    void load() {
        ink::Data d;
        std::string error;
        if (!ink::Data::parseJson(json, d, error) || !engine->loadSceneFromData(d, "Bench", &error))
            throw std::runtime_error(error);
        std::vector<ink::Body*> bodies;
        engine->scene().findAll<ink::Body>(bodies);
        for (ink::Body* b : bodies) b->setSimulated(true);
    }
    std::unique_ptr<ink::Engine> engine;
    std::string json;
};

// Both sides run in every iteration, one after the other, so a busy machine
// slows them alike; the ratio counter is engine time over bare time.
void BM_EngineVsBare(benchmark::State& state) {
    EngineScene s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    s.load();
    const Layout layout = layoutOf(s.engine->scene());
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        s.load();
        s.engine->step(kStep);  // the first step attaches every collider: not the steady cost
        auto w = bareWorld(layout);
        w->Step(kStep, 8, 3);
        const auto t0 = Clock::now();
        for (int i = 0; i < kSteps; ++i) s.engine->step(kStep);
        const auto t1 = Clock::now();
        for (int i = 0; i < kSteps; ++i) w->Step(kStep, 8, 3);
        const auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = static_cast<double>(state.iterations() * kSteps);
    state.counters["engine_us/step"] = engineSeconds / n * 1e6;
    state.counters["bare_us/step"] = bareSeconds / n * 1e6;
    state.counters["ratio"] = engineSeconds / bareSeconds;
}
BENCHMARK(BM_EngineVsBare)
    ->Args({50, 5})
    ->Args({200, 10})
    ->Args({600, 30})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
