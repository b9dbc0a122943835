/*
 * Builds Box2D worlds that can be stepped beside the engine's own, counts what they simulate and
 * times both sides. There are two routes to such a world: layoutOf walks a scene into a plain
 * Layout that bareWorld turns into fresh bodies and joints, while WorldCopy duplicates the
 * engine's live Box2D world and asks the engine's filter which pairs collide. timeBoth accepts
 * either result and adds to running totals, which reportBoth turns into per-step counters after
 * the timing loop. Layout joints refer to bodies by position, so the order of bodies has to
 * survive from collect to bareWorld.
 */
#include "bench/support/BareWorld.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

#include "engine/math/Vec.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WorldImpl.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

namespace bench {
namespace {
// Walks depth first, parent before children. index grows in step with out.bodies and holds null
// where an object has colliders but no Body, so a position found in one is valid in the other.
// group is passed by value and reaches only this subtree; groups is the count shared by the whole
// walk.
void collect(ink::Object& o, Layout& out, std::vector<ink::Body*>& index, int group, int& groups) {
    // The first marked object gets group -1, the next -2, and descendants inherit it. Box2D's
    // default filter never collides fixtures sharing a negative group, while 0 leaves the decision
    // to category and mask bits. A marked object inside a marked subtree starts a group of its
    // own.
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
        // A positive scale common to c and d cancels out in atan2. With c = -1 and d = 0 this
        // gives atan2(1, 0), a quarter turn.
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
                // Corners run counter-clockwise from the lower left. A size of 2 by 1 with offset
                // (0.5, 0) has half extents (1, 0.5) and gives (-0.5, -0.5), (1.5, -0.5), (1.5,
                // 0.5), (-0.5, 0.5).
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
    // Hinges are resolved only after the whole scene was walked, because a hinge may connect to a
    // body that comes later in the tree.
    std::vector<ink::HingeJoint*> hinges;
    scene.findAll<ink::HingeJoint>(hinges);
    auto find = [&](const ink::Body* b) {
        for (std::size_t i = 0; i < index.size(); ++i)
            if (index[i] == b) return static_cast<int>(i);
        return -1;
    };
    for (ink::HingeJoint* h : hinges) {
        const ink::Vec2 a = h->transform().position().xy();
        out.joints.push_back({find(h->object().get<ink::Body>()),
                              find(h->connectedBody()),
                              {a.x, a.y},
                              h->useLimits(),
                              h->lowerAngle(),
                              h->upperAngle()});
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
            // Density 1 only gives Box2D a mass and inertia to start from; dynamic bodies are
            // scaled to their real mass below.
            fd.density = 1;
            fd.friction = 0.4f;
            fd.filter.groupIndex = static_cast<int16_t>(d.group);
            // Both shapes may be locals because CreateFixture clones the shape it is given.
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
            // Inertia grows in proportion to mass, so it is scaled by the same factor, and before
            // md.mass is overwritten. A centred 2 by 1 box has mass 2 and inertia 0.833 at density
            // 1; for a mass of 6 the factor is 3 and the inertia becomes 2.5. The centre of mass
            // stays where the shapes put it.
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
        // made follows the order of l.bodies, so the joint's indices apply to it directly.
        // Initialize expects a world-space anchor and derives the local anchors and reference
        // angle from the poses the bodies have now.
        def.Initialize(made[static_cast<std::size_t>(j.a)], made[static_cast<std::size_t>(j.b)], j.anchor);
        def.enableLimit = j.limits;
        // The sign of the angle flips between the two sides, which also reverses the order of the
        // limits, so lower and upper swap. Limits of -30 and 45 degrees become -45 and 30, then
        // radians.
        def.lowerAngle = -j.upper * ink::kDegToRad;
        def.upperAngle = -j.lower * ink::kDegToRad;
        w->CreateJoint(&def);
    }
    return w;
}

// Fixtures of the copy carry a pointer to their source fixture as user data, and the engine's
// filter is asked about those originals. The source world and its fixtures must therefore outlive
// any stepping of the copy.
struct WorldCopy::Filter : b2ContactFilter {
    explicit Filter(b2ContactFilter& engine) : engine(engine) {}
    static b2Fixture* original(b2Fixture* f) { return reinterpret_cast<b2Fixture*>(f->GetUserData().pointer); }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return engine.ShouldCollide(original(a), original(b)); }
    b2ContactFilter& engine;
};

namespace {
// Goes through world space, so the result depends on the poses both bodies have at the time of the
// call.
b2Vec2 localOn(const b2Body* from, const b2Body* to, b2Vec2 localOnFrom) {
    return to->GetLocalPoint(from->GetWorldPoint(localOnFrom));
}
}  // namespace

WorldCopy::WorldCopy(ink::PhysicsWorld& source)
    : velocityIterations_(source.velocityIterations), positionIterations_(source.positionIterations) {
    ink::PhysicsWorld::Impl& impl = source.impl();
    b2World& src = impl.world;
    world_ = std::make_unique<b2World>(src.GetGravity());
    // The world keeps only a raw pointer to the filter. filter_ is declared before world_ in the
    // class, so it is destroyed after it.
    filter_ = std::make_unique<Filter>(impl);
    world_->SetContactFilter(filter_.get());
    world_->SetAllowSleeping(src.GetAllowSleeping());
    world_->SetWarmStarting(src.GetWarmStarting());
    world_->SetContinuousPhysics(src.GetContinuousPhysics());
    world_->SetSubStepping(src.GetSubStepping());

    std::map<const b2Body*, b2Body*> bodies;
    // Box2D lists bodies newest first; copying from the oldest keeps its
    // island and contact order.
    std::vector<const b2Body*> order;
    for (const b2Body* b = src.GetBodyList(); b; b = b->GetNext()) order.push_back(b);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const b2Body* b = *it;
        b2BodyDef d;
        d.type = b->GetType();
        d.position = b->GetPosition();
        d.angle = b->GetAngle();
        d.linearVelocity = b->GetLinearVelocity();
        d.angularVelocity = b->GetAngularVelocity();
        d.linearDamping = b->GetLinearDamping();
        d.angularDamping = b->GetAngularDamping();
        d.allowSleep = b->IsSleepingAllowed();
        d.awake = b->IsAwake();
        d.fixedRotation = b->IsFixedRotation();
        d.bullet = b->IsBullet();
        d.enabled = b->IsEnabled();
        d.gravityScale = b->GetGravityScale();
        b2Body* copy = world_->CreateBody(&d);
        std::vector<const b2Fixture*> fixtures;
        // Fixture lists are newest first as well, hence the same reversal as for bodies.
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) fixtures.push_back(f);
        for (auto f = fixtures.rbegin(); f != fixtures.rend(); ++f) {
            b2FixtureDef fd;
            fd.shape = (*f)->GetShape();
            fd.friction = (*f)->GetFriction();
            fd.restitution = (*f)->GetRestitution();
            fd.restitutionThreshold = (*f)->GetRestitutionThreshold();
            fd.density = (*f)->GetDensity();
            fd.isSensor = (*f)->IsSensor();
            fd.filter = (*f)->GetFilterData();
            // This is what Filter::original reads back; a fixture created without it would hand
            // the engine's filter a null pointer.
            fd.userData.pointer = reinterpret_cast<std::uintptr_t>(*f);
            copy->CreateFixture(&fd);
        }
        // CreateFixture recomputes mass from density, so the source's values go in after the last
        // fixture. Box2D ignores SetMassData on bodies that are not dynamic.
        if (d.type == b2_dynamicBody) {
            b2MassData md;
            b->GetMassData(&md);
            copy->SetMassData(&md);
        }
        // Creating fixtures wakes a body; put it back as it was.
        copy->SetAwake(b->IsAwake());
        bodies[b] = copy;
    }

    // Joints need both copied bodies, so they wait until the map is complete. They too are
    // re-created from the oldest.
    std::vector<b2Joint*> joints;
    for (b2Joint* j = src.GetJointList(); j; j = j->GetNext()) joints.push_back(j);
    for (auto it = joints.rbegin(); it != joints.rend(); ++it) {
        b2Joint* j = *it;
        b2Body* a = bodies.at(j->GetBodyA());
        b2Body* bb = bodies.at(j->GetBodyB());
        if (j->GetType() == e_revoluteJoint) {
            const auto* r = static_cast<const b2RevoluteJoint*>(j);
            b2RevoluteJointDef def;
            def.bodyA = a;
            def.bodyB = bb;
            def.collideConnected = r->GetCollideConnected();
            def.localAnchorA = r->GetLocalAnchorA();
            def.localAnchorB = r->GetLocalAnchorB();
            def.referenceAngle = r->GetReferenceAngle();
            def.enableLimit = r->IsLimitEnabled();
            def.lowerAngle = r->GetLowerLimit();
            def.upperAngle = r->GetUpperLimit();
            def.enableMotor = r->IsMotorEnabled();
            def.motorSpeed = r->GetMotorSpeed();
            def.maxMotorTorque = r->GetMaxMotorTorque();
            world_->CreateJoint(&def);
        } else if (j->GetType() == e_weldJoint) {
            const auto* w = static_cast<const b2WeldJoint*>(j);
            b2WeldJointDef def;
            def.bodyA = a;
            def.bodyB = bb;
            def.collideConnected = w->GetCollideConnected();
            def.localAnchorA = w->GetLocalAnchorA();
            def.localAnchorB = w->GetLocalAnchorB();
            def.referenceAngle = w->GetReferenceAngle();
            def.stiffness = w->GetStiffness();
            def.damping = w->GetDamping();
            world_->CreateJoint(&def);
        } else {
            // Any other kind: held as a weld at its anchors, so that a new
            // kind in the engine shows up as a figure that no longer matches
            // rather than as a crash.
            b2WeldJointDef def;
            def.bodyA = a;
            def.bodyB = bb;
            // Both local anchors come from the one world point of anchor A, and the reference
            // angle is the current difference, so the weld starts with no error to correct. Bodies
            // at 0.2 and 0.5 radians give a reference of 0.3.
            def.localAnchorA = a->GetLocalPoint(j->GetAnchorA());
            def.localAnchorB = localOn(a, bb, def.localAnchorA);
            def.referenceAngle = bb->GetAngle() - a->GetAngle();
            world_->CreateJoint(&def);
        }
    }
}

// Defined here because destroying the unique_ptr to Filter needs the complete type, which the
// header only declares.
WorldCopy::~WorldCopy() = default;

// Kept out of line: the instruction-count script measures this function.
[[gnu::noinline]] void WorldCopy::step(float seconds) {
    // The iteration counts were read from the engine at construction; changing them there later
    // does not reach this copy.
    world_->Step(seconds, velocityIterations_, positionIterations_);
}

// Disabled bodies and joints touching one are left out. Static bodies count as enabled but not as
// awake: six moving bodies, one of them asleep, on four static ones give 10 enabled and 5 awake.
WorldFigures figuresOf(b2World& world) {
    WorldFigures f;
    for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled()) continue;
        ++f.enabledBodies;
        if (b->IsAwake() && b->GetType() != b2_staticBody) ++f.awakeBodies;
    }
    for (b2Joint* j = world.GetJointList(); j; j = j->GetNext())
        if (j->GetBodyA()->IsEnabled() && j->GetBodyB()->IsEnabled()) ++f.joints;
    // The contact list also holds pairs whose bounding boxes merely overlap, so only touching ones
    // are counted.
    for (const b2Contact* c = world.GetContactList(); c; c = c->GetNext())
        if (c->IsTouching()) ++f.touchingContacts;
    return f;
}

// The side becomes a prefix, so two calls with different sides can report into one benchmark
// without overwriting each other.
void reportFigures(benchmark::State& state, const char* side, const WorldFigures& f) {
    const std::string s = side;
    state.counters[s + "_awake"] = f.awakeBodies;
    state.counters[s + "_bodies"] = f.enabledBodies;
    state.counters[s + "_joints"] = f.joints;
    state.counters[s + "_touching"] = f.touchingContacts;
}

// Kept out of line: the instruction-count script measures this function.
[[gnu::noinline]] void stepEngineFrames(ink::Engine& engine, int steps, float step) {
    for (int i = 0; i < steps; ++i) engine.step(step);
}

namespace {
// t1 both ends the engine's stretch and starts the bare one. The totals are added to, so the
// caller must start them at zero. The iteration time set here takes effect only for benchmarks
// registered with UseManualTime.
template <class BareStep>
void timeWith(benchmark::State& state, ink::Engine& engine, int steps, float step, BareStep bareStep,
              double& engineSeconds, double& bareSeconds) {
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    stepEngineFrames(engine, steps, step);
    const auto t1 = Clock::now();
    for (int i = 0; i < steps; ++i) bareStep();
    const auto t2 = Clock::now();
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
}
}  // namespace

void timeBoth(benchmark::State& state, ink::Engine& engine, WorldCopy& world, int steps, float step,
              double& engineSeconds, double& bareSeconds) {
    timeWith(
        state, engine, steps, step, [&] { world.step(step); }, engineSeconds, bareSeconds);
}

void timeBoth(benchmark::State& state, ink::Engine& engine, b2World& world, int steps, float step,
              double& engineSeconds, double& bareSeconds) {
    // A b2World does not store iteration counts, so this overload passes fixed ones: 8 for
    // velocity and 3 for position.
    timeWith(
        state, engine, steps, step, [&] { world.Step(step, 8, 3); }, engineSeconds, bareSeconds);
}

// Call it after the benchmark loop, when iterations() matches the totals. With 10 iterations of 60
// steps n is 600, so 0.012 s for the engine and 0.009 s bare give 20 and 15 microseconds per step
// and a ratio of 1.33.
void reportBoth(benchmark::State& state, int steps, double engineSeconds, double bareSeconds,
                const char* engineCounter) {
    const double n = static_cast<double>(state.iterations() * steps);
    state.counters[engineCounter] = engineSeconds / n * 1e6;
    state.counters["bare_us/step"] = bareSeconds / n * 1e6;
    state.counters["ratio"] = engineSeconds / bareSeconds;
}

}  // namespace bench
