// A fight frame: 20 live enemies on the battleground and 30 ragdolls in the
// body holder, stepped through the engine (enemy logic, transforms, contacts,
// routines) against a bare Box2D world holding the same bodies, shapes and
// joints, one physics step per frame on both sides; the heap allocations of
// a steady fight frame; and how fast the bot plays map 1 headless.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/Data.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/math/Vec.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Object.h"
#include "game/enemies/Enemy.h"
#include "game/levels/Map.h"
#include "game/player/Bot.h"

// The replacement pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> g_allocs{0};
std::atomic<bool> g_counting{false};
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kSteps = 60;
constexpr float kStep = 0.02f;
constexpr int kLive = 20;
constexpr int kDead = 30;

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
    // Trigger areas and switched-off colliders take no part in the solver.
    std::erase_if(cs, [](const ink::Collider* c) { return c->isTrigger() || !c->enabled(); });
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


// A map's services with no player and no level running: the enemies stand
// and idle, and the holder keeps every body (it trims only while a level runs).
const char* const kFightScene = R"({"objects": [
  {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
  {"name": "PoolObjects", "components": [{"type": "PoolObjects", "initCount": 4,
    "templates": ["SplashHit_1", "SplashHit_2", "SplashHit_3", "SplashHit_4", "SplashHit_5", "SplashHitWave", "Soul"]}]},
  {"template": "Effects/Blood"},
  {"name": "Battleground", "components": [{"type": "Battleground", "p_GlobalPower": 1}]},
  {"name": "PullOfDeath", "components": [{"type": "PullOfDeath"}]},
  {"name": "Ground", "layer": 8, "position": [0, -0.5], "components": [{"type": "BoxCollider", "size": [400, 1]}]}
]})";

struct Fight {
    Fight() {
        ink::log::setQuiet(true);
        ink::EngineConfig c;
        c.headless = true;
        c.frameTime = kStep;
        engine = std::make_unique<ink::Engine>(c);
    }
    void load() {
        ink::Data d;
        std::string error;
        if (!ink::Data::parseJson(kFightScene, d, error) || !engine->loadSceneFromData(d, "Fight", &error))
            throw std::runtime_error(error);
        ink::Scene& s = engine->scene();
        ink::Template* t = engine->library().load<ink::Template>("Enemies/Enemy1");
        if (!t) throw std::runtime_error("no Enemies/Enemy1");
        ink::Object* bg = s.find("Battleground");
        std::vector<Enemy*> dying;
        for (int i = 0; i < kLive + kDead; ++i) {
            const float x = -100.0f + static_cast<float>(i) * 4.0f;
            ink::Object& o = s.instantiate(*t, ink::Vec3{x, 0, 0}, ink::Vec3{0, 0, 0}, bg);
            if (i >= kLive) dying.push_back(o.get<Enemy>());
        }
        engine->step(kStep);
        for (Enemy* e : dying) e->Destroy({0, 1, 0});
        // Let the ragdolls settle into their steady state.
        for (int i = 0; i < 30; ++i) engine->step(kStep);
    }
    std::unique_ptr<ink::Engine> engine;
};

void BM_FightFrameVsBare(benchmark::State& state) {
    Fight f;
    f.load();
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.load();
        const Layout layout = layoutOf(f.engine->scene());
        auto w = bareWorld(layout);
        w->Step(kStep, 8, 3);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        for (int i = 0; i < kSteps; ++i) f.engine->step(kStep);
        const auto t1 = Clock::now();
        for (int i = 0; i < kSteps; ++i) w->Step(kStep, 8, 3);
        const auto t2 = Clock::now();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = static_cast<double>(state.iterations() * kSteps);
    state.counters["engine_us/frame"] = engineSeconds / n * 1e6;
    state.counters["bare_us/step"] = bareSeconds / n * 1e6;
    state.counters["ratio"] = engineSeconds / bareSeconds;
}
BENCHMARK(BM_FightFrameVsBare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FightFrameAllocations(benchmark::State& state) {
    Fight f;
    f.load();
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        g_allocs = 0;
        g_counting = true;
        f.engine->step(kStep);
        g_counting = false;
        allocs += g_allocs.load();
        ++frames;
    }
    state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_FightFrameAllocations)->Iterations(600);

// Game seconds the bot plays per wall second, map 1 from load to its end.
void BM_BotRunMap1(benchmark::State& state) {
    double game = 0, wall = 0;
    for (auto _ : state) {
        ink::log::setQuiet(true);
        ink::EngineConfig c;
        c.headless = true;
        ink::Engine engine(c);
        std::string error;
        if (!engine.loadSceneNow("map1", &error)) throw std::runtime_error(error);
        Bot::attach(engine.scene());
        const auto t0 = std::chrono::steady_clock::now();
        const double start = engine.clock().time();
        for (int i = 0; i < 60 * 100 && Map::outcome == LevelOutcome::Running; ++i) engine.step();
        const auto t1 = std::chrono::steady_clock::now();
        game += engine.clock().time() - start;
        wall += std::chrono::duration<double>(t1 - t0).count();
        state.counters["completed"] = Map::outcome == LevelOutcome::Completed ? 1 : 0;
    }
    state.counters["realtime_factor"] = game / wall;
}
BENCHMARK(BM_BotRunMap1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
