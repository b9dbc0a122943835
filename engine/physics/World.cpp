// The physics world: its Box2D world and bodies, the order of one step, and
// the module's face. Shapes, joints, transform sync, contacts and queries
// have files of their own (World*.cpp), all sharing WorldImpl.h.
#include <algorithm>
#include <cmath>
#include <vector>

#include <box2d/b2_block_allocator.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_contact_manager.h>
#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_weld_joint.h>

#include "engine/log/Log.h"
#include "engine/math/SimMath.h"
#include "engine/physics/WorldImpl.h"
#include "engine/scene/Object.h"

namespace ink {

Pose poseOf(const Affine2& w) {
    // The body turns with the object's up axis; a mirrored x axis is left
    // to the shapes, since Box2D bodies cannot mirror.
    float angle = 0;
    if (std::fabs(w.c) + std::fabs(w.d) > 1e-12f)
        angle = sim::atan2(-w.c, w.d);
    else if (std::fabs(w.a) + std::fabs(w.b) > 1e-12f)
        angle = sim::atan2(w.b, w.a);
    return {{w.tx, w.ty}, angle};
}

Affine2 inversePose(const Pose& pose) {
    const float c = sim::cos(pose.angle), s = sim::sin(pose.angle);
    // R(-a) * T(-p)
    return {c, -s, s, c, -(c * pose.p.x + s * pose.p.y), -(-s * pose.p.x + c * pose.p.y)};
}

bool nearlyEqual(const Affine2& a, const Affine2& b, float eps) {
    // Positions far from the origin carry less precision than eps.
    const float ex = eps * std::max(1.0f, std::fabs(a.tx)), ey = eps * std::max(1.0f, std::fabs(a.ty));
    return std::fabs(a.a - b.a) <= eps && std::fabs(a.b - b.b) <= eps && std::fabs(a.c - b.c) <= eps &&
           std::fabs(a.d - b.d) <= eps && std::fabs(a.tx - b.tx) <= ex && std::fabs(a.ty - b.ty) <= ey;
}

namespace {
// What the reserved lists hold before they grow. A map's busiest moments
// (a wave of figures, some of them ragdolls) stay well below them: about 60
// bodies and 70 colliders, 50 touching pairs and a dozen reports a step.
constexpr std::size_t kRoomForBodies = 256;
constexpr std::size_t kRoomForColliders = 512;
// Touching pairs: a finishing move among the ragdolls of a map's earlier
// deaths, every limb resting on the ground and on its neighbours, holds
// a few hundred at once.
constexpr std::size_t kRoomForTouches = 1024;

void setMatrixRow(std::uint32_t* m, int a, int b, bool on) {
    if (on) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
}
}  // namespace

// ---------------------------------------------------------------- the world

void warmAllocators(b2World& world) {
    // A row of overlapping circles, each touching its next few neighbours,
    // far from anything. Box2D keeps what it grows: the room for bodies,
    // fixtures and contacts, its tree's nodes and the broad phase's buffers.
    // Each circle overlaps its nine nearest neighbours on either side, so
    // the broad phase's list of new pairs grows to room for a few thousand,
    // as many as a crowd of limbs moving at once finds.
    constexpr int kBodies = 256;
    constexpr float kSpacing = 0.1f;
    b2Body* made[kBodies];
    b2CircleShape circle;
    circle.m_radius = 0.5f;
    for (int i = 0; i < kBodies; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(-1e4f + kSpacing * static_cast<float>(i), -1e4f);
        made[i] = world.CreateBody(&def);
        made[i]->CreateFixture(&circle, 1);
    }
    // A step of no time finds the contacts and moves nothing.
    world.Step(0, 1, 1);
    // Newest first: the tree then hands out the same node numbers as a
    // fresh one, which keeps the order of contacts, and so every step, the
    // same as without this.
    for (int i = kBodies - 1; i >= 0; --i) world.DestroyBody(made[i]);
    // A long fight holds more touching pairs at once than the row above
    // makes; their room is taken here too, then handed back. Where a block
    // lies does not change what a step computes.
    constexpr int kContacts = 1024;
    b2BlockAllocator* blocks = world.GetContactManager().m_allocator;
    std::vector<void*> held(kContacts);
    for (void*& p : held) p = blocks->Allocate(static_cast<int>(sizeof(b2Contact)));
    for (auto it = held.rbegin(); it != held.rend(); ++it) blocks->Free(*it, static_cast<int>(sizeof(b2Contact)));
    // The joints of the ragdolls a fight's deaths make, and the welds that
    // hold a body to a hip, come from the same allocator.
    constexpr int kJoints = 256;
    for (const int size : {static_cast<int>(sizeof(b2RevoluteJoint)), static_cast<int>(sizeof(b2WeldJoint))}) {
        held.resize(kJoints);
        for (void*& p : held) p = blocks->Allocate(size);
        for (auto it = held.rbegin(); it != held.rend(); ++it) blocks->Free(*it, size);
    }
    // And the shapes and fixtures of the boxes and edges a wave of enemies
    // brings (a figure's limbs, the pieces a death lets fall), more than the
    // row of circles above leaves room for.
    constexpr int kShapes = 512;
    for (const int size : {static_cast<int>(sizeof(b2PolygonShape)), static_cast<int>(sizeof(b2EdgeShape)),
                           static_cast<int>(sizeof(b2Fixture))}) {
        held.resize(kShapes);
        for (void*& p : held) p = blocks->Allocate(size);
        for (auto it = held.rbegin(); it != held.rend(); ++it) blocks->Free(*it, size);
    }
}

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o), world(toB2(kDefaultGravity)) {
    // Before any listener: the stand-in bodies report to no one.
    warmAllocators(world);
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    b2BodyDef def;
    ground = world.CreateBody(&def);
    for (auto& row : matrix) row = 0xFFFFFFFFu;
    // Room for a busy fight, taken once: the lists otherwise grow the first
    // time a wave outnumbers every earlier one, in the middle of play.
    bodies.reserve(kRoomForBodies);
    resync.reserve(kRoomForBodies);
    restGroup.reserve(kRoomForBodies);
    joints.reserve(kRoomForBodies);
    colliders.reserve(kRoomForColliders);
    dirty.reserve(kRoomForColliders);
    attaching.reserve(kRoomForColliders);
    events.reserve(kRoomForTouches);
    batch.reserve(kRoomForTouches);
    stays.reserve(kRoomForTouches);
    pairs.reserve(kRoomForTouches);
    // The pool keeps the nodes it is given back: filling the map once under
    // stand-in keys (never read) leaves room for that many touches.
    for (std::uintptr_t i = 1; i <= kRoomForTouches; ++i)
        pairs.try_emplace(PairKey{reinterpret_cast<const Collider*>(i), nullptr});
    pairs.clear();
}

PhysicsWorld::Impl::~Impl() {
    // Components outliving the world forget it; ~b2World frees the rest.
    world.SetContactListener(nullptr);
    world.SetDestructionListener(nullptr);
    for (Body* b : bodies) b->live_ = {};
    for (Collider* c : colliders) {
        c->live_.world = nullptr;
        c->live_.body = nullptr;
        c->live_.own = nullptr;
        c->live_.fixtures.clear();
        c->live_.registered = false;
        c->live_.queued = false;
    }
    for (Joint* j : joints) j->live_ = {};
    for (PointForceField* f : fields) f->live_.world = nullptr;
}

void PhysicsWorld::Impl::addBody(Body& b) {
    if (b.live_.body) return;
    b2BodyDef def;
    def.type = b.type_ == BodyType::Static      ? b2_staticBody
               : b.type_ == BodyType::Kinematic ? b2_kinematicBody
                                                : b2_dynamicBody;
    const Affine2 w = b.transform().worldMatrix();
    const Pose pose = poseOf(w);
    def.position = toB2(pose.p);
    def.angle = pose.angle;
    def.gravityScale = b.gravityScale_;
    def.linearDamping = b.linearDamping_;
    def.angularDamping = b.angularDamping_;
    def.fixedRotation = hasFlag(b.constraints_, BodyConstraints::FreezeRotation);
    def.enabled = b.simulated_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&b);
    b.live_.world = this;
    b.live_.body = world.CreateBody(&def);
    applyContinuous(b);
    rememberPose(b, w, pose.p, pose.angle);
    b.live_.transform = &b.transform();
    b.live_.parentTransform = b.transform().parent();
    b.live_.index = bodies.size();
    bodies.push_back(&b);
    bodiesChanged = true;
    applyMass(b);
    markSubtreeDirty(b.object());
    jointsDirty = true;
}

void PhysicsWorld::Impl::applyContinuous(Body& b) {
    b2Body* body = b.live_.body;
    body->SetBullet(b.continuous_ == Continuous::AgainstAll);
    body->SetContinuous(b.continuous_ != Continuous::Off);
    body->SetSweptWhenFast(b.continuous_ == Continuous::WhenFast);
}

void PhysicsWorld::Impl::removeBody(Body& b) {
    if (!b.live_.body) return;
    // Fixtures go first, each with its own end-of-contact report.
    for (Collider* c : colliders)
        if (c->live_.body == &b) {
            detach(*c);
            markDirty(*c);
        }
    world.DestroyBody(b.live_.body);
    swapRemove(bodies, &b, b.live_.index);
    bodiesChanged = true;
    b.live_ = {};
    jointsDirty = true;
}

void PhysicsWorld::Impl::applyMass(Body& b) {
    b2Body* body = b.live_.body;
    if (!body || body->GetType() != b2_dynamicBody) return;
    body->ResetMassData();
    b2MassData md;
    body->GetMassData(&md);
    const float m = std::max(b.mass_, 1e-4f);
    // Scaling about the origin keeps the shapes' spread of mass.
    if (md.mass > 0 && md.I > 0 && body->GetFixtureList()) {
        md.I *= m / md.mass;
    } else {
        md.center.SetZero();
        md.I = m * 0.05f;
    }
    md.mass = m;
    body->SetMassData(&md);
}

void PhysicsWorld::Impl::applyConstraints(Body& b) {
    if (!b.live_.body) return;
    b.live_.body->SetFixedRotation(hasFlag(b.constraints_, BodyConstraints::FreezeRotation));
    if (hasFlag(b.constraints_, BodyConstraints::FreezeRotation)) b.live_.body->SetAngularVelocity(0);
    applyMass(b);
    b.live_.frozenPosition = fromB2(b.live_.body->GetPosition());
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Impl::refresh() {
    // Attaching may mark more (a body made on the way); take the list whole.
    while (!dirty.empty()) {
        std::vector<Collider*> taken = std::move(attaching);
        taken.clear();
        taken.swap(dirty);
        for (Collider* c : taken) {
            c->live_.queued = false;
            if (c->live_.dirty && c->live_.registered) attach(*c);
        }
        taken.clear();
        attaching = std::move(taken);
    }
    if (jointsDirty) {
        jointsDirty = false;
        refreshJoints();
    }
}

void PhysicsWorld::Impl::step(float dt) {
    refresh();
    pushTransforms();
    applyFields();
    world.Step(dt, owner.velocityIterations, owner.positionIterations);
    pullTransforms();
    settle(dt);
    dispatch();
}

// ---------------------------------------------------------------- resting

namespace {
// As long as the world's own rule asks a body to lie still before it sleeps.
constexpr float kTimeToRest = 0.5f;
}  // namespace

void PhysicsWorld::Impl::settle(float dt) {
    bool any = false;
    for (Body* b : bodies) {
        if (b->restingSpeed_ <= 0) continue;
        auto& live = b->live_;
        const b2Body* body = live.body;
        if (!body->IsEnabled() || !body->IsAwake() || body->GetType() != b2_dynamicBody) {
            live.restPlaced = false;
            live.resting = false;
            continue;
        }
        const Vec2 at = fromB2(body->GetPosition());
        const float angle = body->GetAngle();
        const float reach = b->restingSpeed_ * kTimeToRest;
        const bool near = live.restPlaced && (at - live.restAt).lengthSquared() <= reach * reach &&
                          std::fabs(angle - live.restAngle) <= b->restingTurn_ * kTimeToRest;
        if (!near) live.resting = false;
        if (!near || (live.restFor += dt) >= kTimeToRest) {
            // A new half second from here; the one that ended within reach
            // leaves the body resting.
            live.resting = near;
            live.restPlaced = true;
            live.restAt = at;
            live.restAngle = angle;
            live.restFor = 0;
        }
        any |= live.resting;
    }
    if (!any) return;
    ++restPass;
    for (Body* b : bodies)
        if (b->restingSpeed_ > 0 && b->live_.resting && b->live_.restPass != restPass && settledGroup(*b))
            for (Body* g : restGroup) {
                g->live_.body->SetAwake(false);
                g->live_.restPlaced = false;
                g->live_.resting = false;
            }
}

// Gathers the bodies the world would solve together with `first` (joined,
// or touching, through anything but the ground and what sleeps already) and
// says whether all of them rest by their resting speeds.
bool PhysicsWorld::Impl::settledGroup(Body& first) {
    restGroup.clear();
    restGroup.push_back(&first);
    first.live_.restPass = restPass;
    bool still = true;
    const auto take = [&](b2Body* other) {
        if (other->GetType() == b2_staticBody || !other->IsEnabled() || !other->IsAwake()) return;
        Body* ob = reinterpret_cast<Body*>(other->GetUserData().pointer);
        if (!ob) {
            still = false;
            return;
        }
        if (ob->live_.restPass == restPass) return;
        ob->live_.restPass = restPass;
        if (ob->restingSpeed_ <= 0 || !ob->live_.resting) still = false;
        restGroup.push_back(ob);
    };
    for (std::size_t i = 0; i < restGroup.size(); ++i) {
        b2Body* body = restGroup[i]->live_.body;
        for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) {
            const b2Contact* c = e->contact;
            if (!c->IsEnabled() || !c->IsTouching() || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())
                continue;
            take(e->other);
        }
        for (b2JointEdge* j = body->GetJointList(); j; j = j->next) take(j->other);
    }
    return still;
}

// ---------------------------------------------------------------- facade

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::find() {
    Engine* e = Engine::currentOrNull();
    return e ? e->module<PhysicsWorld>() : nullptr;
}

PhysicsWorld& PhysicsWorld::get() {
    if (PhysicsWorld* w = find()) return *w;
    auto made = std::make_unique<PhysicsWorld>();
    PhysicsWorld& ref = *made;
    Engine::current().addModule(std::move(made));
    return ref;
}

Vec2 PhysicsWorld::gravity() const { return fromB2(impl_->world.GetGravity()); }
void PhysicsWorld::setGravity(Vec2 g) { impl_->world.SetGravity(toB2(g)); }

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        log::error("physics: no layer pair " + std::to_string(a) + ", " + std::to_string(b));
        return;
    }
    setMatrixRow(impl_->matrix, a, b, collide);
    // Existing contacts are filtered again on the next step.
    for (b2Body* body = impl_->world.GetBodyList(); body; body = body->GetNext())
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (impl_->matrix[a] >> b) & 1u;
}

void PhysicsWorld::resetSettings() {
    setGravity(kDefaultGravity);
    velocityIterations = 8;
    positionIterations = 3;
    bool changed = false;
    for (auto& row : impl_->matrix) {
        changed |= row != 0xFFFFFFFFu;
        row = 0xFFFFFFFFu;
    }
    if (changed)
        for (b2Body* body = impl_->world.GetBodyList(); body; body = body->GetNext())
            for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

void PhysicsWorld::step(float seconds) {
    if (seconds <= 0) return;
    impl_->step(seconds);
}

void PhysicsWorld::refresh() { impl_->refresh(); }
std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
PhysicsWorld::StepFigures PhysicsWorld::stepFigures() const {
    StepFigures f;
    f.pushedBodies = impl_->pushesLastStep;
    for (const b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
        if (b->IsEnabled() && b->IsAwake() && b->GetType() != b2_staticBody) ++f.awakeBodies;
    for (const b2Contact* c = impl_->world.GetContactList(); c; c = c->GetNext())
        if (c->IsTouching()) ++f.touchingContacts;
    return f;
}
std::size_t PhysicsWorld::jointCount() const {
    std::size_t n = 0;
    for (const Joint* j : impl_->joints) n += j->isActing() ? 1 : 0;
    return n;
}

void PhysicsWorld::sceneUnloading(Scene&) {
    resetSettings();
    impl_->events.clear();
}

void readValue(const Data& d, LayerMask& out, LoadContext& ctx) {
    if (d.isInt()) {
        out.bits = static_cast<std::uint32_t>(d.asInt());
        return;
    }
    if (d.isArray()) {
        out.bits = 0;
        for (std::size_t i = 0; i < d.size(); ++i) {
            if (!d[i].isInt() || d[i].asInt() < 0 || d[i].asInt() >= kLayerCount) ctx.fail("layer numbers are 0..31");
            out.bits |= 1u << d[i].asInt();
        }
        return;
    }
    failType(d, "a layer mask number or a list of layers", ctx);
}

}  // namespace ink
