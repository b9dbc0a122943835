#include "bench/support/BareWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "engine/math/Vec.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace bench {
namespace {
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
}  // namespace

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

void timeBoth(benchmark::State& state, ink::Engine& engine, b2World& world, int steps, float step,
              double& engineSeconds, double& bareSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    for (int i = 0; i < steps; ++i) engine.step(step);
    const auto t1 = Clock::now();
    for (int i = 0; i < steps; ++i) world.Step(step, 8, 3);
    const auto t2 = Clock::now();
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
}

void reportBoth(benchmark::State& state, int steps, double engineSeconds, double bareSeconds,
                const char* engineCounter) {
    const double n = static_cast<double>(state.iterations() * steps);
    state.counters[engineCounter] = engineSeconds / n * 1e6;
    state.counters["bare_us/step"] = bareSeconds / n * 1e6;
    state.counters["ratio"] = engineSeconds / bareSeconds;
}

}  // namespace bench
