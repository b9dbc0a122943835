#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/physics/WorldImpl.h"
#include "engine/scene/Object.h"

namespace ink {

Pose poseOf(const Affine2& w) {
    // The body turns with the object's up axis; a mirrored x axis is left
    // to the shapes, since Box2D bodies cannot mirror.
    float angle = 0;
    if (std::fabs(w.c) + std::fabs(w.d) > 1e-12f) angle = std::atan2(-w.c, w.d);
    else if (std::fabs(w.a) + std::fabs(w.b) > 1e-12f) angle = std::atan2(w.b, w.a);
    return {{w.tx, w.ty}, angle};
}

Affine2 inversePose(const Pose& pose) {
    const float c = std::cos(pose.angle), s = std::sin(pose.angle);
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
// Shapes are rebuilt only when their placement in the body's frame moves by
// more than this; rounding in the transform round trip stays below it.
constexpr float kShapeEpsilon = 1e-4f;
constexpr float kPoseEpsilon = 1e-6f;
constexpr float kMinExtent = 0.005f;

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

PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o), world(toB2(kDefaultGravity)) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    b2BodyDef def;
    ground = world.CreateBody(&def);
    for (auto& row : matrix) row = 0xFFFFFFFFu;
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
    def.bullet = b.continuous_;
    def.enabled = b.simulated_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&b);
    b.live_.world = this;
    b.live_.body = world.CreateBody(&def);
    b.live_.synced = w;
    b.live_.hasSynced = true;
    b.live_.index = bodies.size();
    bodies.push_back(&b);
    applyMass(b);
    markSubtreeDirty(b.object());
    jointsDirty = true;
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

void PhysicsWorld::Impl::syncBodyFromTransform(Body& b) {
    if (!b.live_.body) return;
    const Affine2 w = b.transform().worldMatrix();
    const Pose pose = poseOf(w);
    b.live_.body->SetTransform(toB2(pose.p), pose.angle);
    b.live_.synced = w;
    b.live_.hasSynced = true;
    b.live_.frozenPosition = pose.p;
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld::Impl::addCollider(Collider& c) {
    c.live_.world = this;
    if (!c.live_.registered) {
        c.live_.registered = true;
        c.live_.index = colliders.size();
        colliders.push_back(&c);
    }
    markDirty(c);
}

void PhysicsWorld::Impl::removeCollider(Collider& c) {
    detach(c);
    if (c.live_.registered) swapRemove(colliders, &c, c.live_.index);
    if (c.live_.queued) std::erase(dirty, &c);
    c.live_.registered = false;
    c.live_.queued = false;
    c.live_.dirty = false;
}

void PhysicsWorld::Impl::markDirty(Collider& c) {
    c.live_.dirty = true;
    if (!c.live_.queued && c.live_.registered) {
        c.live_.queued = true;
        dirty.push_back(&c);
    }
}

void PhysicsWorld::Impl::markSubtreeDirty(Object& o) {
    std::vector<Collider*> found;
    o.getAllInChildren<Collider>(found);
    for (Collider* c : found)
        if (c->live_.registered) markDirty(*c);
}

void PhysicsWorld::Impl::detach(Collider& c) {
    b2Body* body = c.live_.own ? c.live_.own : (c.live_.body ? c.live_.body->live_.body : nullptr);
    if (body)
        for (b2Fixture* f : c.live_.fixtures) body->DestroyFixture(f);
    c.live_.fixtures.clear();
    if (c.live_.own) world.DestroyBody(c.live_.own);
    c.live_.own = nullptr;
    if (c.live_.body && c.live_.body->live_.body) applyMass(*c.live_.body);
    c.live_.body = nullptr;
}

Affine2 PhysicsWorld::Impl::relativeOf(const Collider& c) const {
    const Affine2 w = c.transform().worldMatrix();
    if (!c.live_.body) return w;
    const Transform& bt = c.live_.body->transform();
    const Affine2 bw = &bt == &c.transform() ? w : bt.worldMatrix();
    return inversePose(poseOf(bw)) * w;
}

void PhysicsWorld::Impl::attach(Collider& c) {
    c.live_.dirty = false;
    Body* target = nullptr;
    for (Object* o = &c.object(); o; o = o->parent()) {
        Body* b = o->get<Body>();
        if (b && b->isActiveAndEnabled() && b->live_.body) {
            target = b;
            break;
        }
    }
    if (!c.live_.fixtures.empty() && target == c.live_.body && (target || c.live_.own)) return;
    detach(c);
    c.live_.body = target;
    b2Body* body = nullptr;
    if (target) {
        body = target->live_.body;
    } else {
        // A collider without a body is static, with a body of its own at the
        // origin so that moving it only moves its shapes.
        b2BodyDef def;
        c.live_.own = world.CreateBody(&def);
        body = c.live_.own;
    }
    c.live_.layer = c.object().layer();
    c.live_.group = nullptr;
    for (Object* o = &c.object(); o && !c.live_.group; o = o->parent()) c.live_.group = o->get<IgnoreCollisionsWithin>();
    const Affine2 rel = relativeOf(c);
    buildFixtures(c, body, rel);
    if (target) applyMass(*target);
}

namespace {
bool boxPoints(const BoxCollider& box, Vec2 offset, const Affine2& rel, b2Vec2 out[4]) {
    const float hx = std::max(std::fabs(box.size().x) * 0.5f, kMinExtent);
    const float hy = std::max(std::fabs(box.size().y) * 0.5f, kMinExtent);
    const Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    for (int i = 0; i < 4; ++i) out[i] = toB2(rel.apply(corners[i] + offset));
    // A shape squashed flat by a zero scale cannot be a polygon.
    return std::fabs(rel.determinant()) * hx * hy * 4 > kMinExtent * kMinExtent;
}

void setBox(b2PolygonShape& shape, const BoxCollider& box, Vec2 offset, const Affine2& rel) {
    b2Vec2 pts[4];
    if (boxPoints(box, offset, rel, pts)) shape.Set(pts, 4);
    else shape.SetAsBox(kMinExtent, kMinExtent, toB2(rel.apply(offset)), 0);
}

void setCircle(b2CircleShape& shape, const CircleCollider& circle, Vec2 offset, const Affine2& rel) {
    shape.m_p = toB2(rel.apply(offset));
    shape.m_radius = std::max(std::fabs(circle.radius()) * std::sqrt(std::fabs(rel.determinant())), kMinExtent);
}

std::vector<std::pair<Vec2, Vec2>> edgeSegments(const EdgeCollider& edge, Vec2 offset, const Affine2& rel) {
    std::vector<std::pair<Vec2, Vec2>> segs;
    const auto& pts = edge.points();
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const Vec2 a = rel.apply(pts[i - 1] + offset), b = rel.apply(pts[i] + offset);
        if ((b - a).lengthSquared() > kMinExtent * kMinExtent) segs.push_back({a, b});
    }
    return segs;
}
}  // namespace

void PhysicsWorld::Impl::buildFixtures(Collider& c, b2Body* body, const Affine2& rel) {
    b2FixtureDef def;
    def.density = 1;
    def.friction = c.friction_;
    def.restitution = c.bounciness_;
    def.isSensor = c.trigger_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    c.live_.relative = rel;
    switch (c.shape_) {
    case Collider::Shape::Box: {
        b2PolygonShape shape;
        setBox(shape, static_cast<const BoxCollider&>(c), c.offset_, rel);
        def.shape = &shape;
        c.live_.fixtures.push_back(body->CreateFixture(&def));
        break;
    }
    case Collider::Shape::Circle: {
        b2CircleShape shape;
        setCircle(shape, static_cast<const CircleCollider&>(c), c.offset_, rel);
        def.shape = &shape;
        c.live_.fixtures.push_back(body->CreateFixture(&def));
        break;
    }
    case Collider::Shape::Edge: {
        for (const auto& [a, b] : edgeSegments(static_cast<const EdgeCollider&>(c), c.offset_, rel)) {
            b2EdgeShape shape;
            shape.SetTwoSided(toB2(a), toB2(b));
            def.shape = &shape;
            c.live_.fixtures.push_back(body->CreateFixture(&def));
        }
        break;
    }
    }
}

bool PhysicsWorld::Impl::reshape(Collider& c, const Affine2& rel) {
    // In place, so that touching contacts survive a figure that turns round
    // or an arm that swings: rebuilding would report them left and entered.
    c.live_.relative = rel;
    switch (c.shape_) {
    case Collider::Shape::Box:
        setBox(*static_cast<b2PolygonShape*>(c.live_.fixtures[0]->GetShape()), static_cast<const BoxCollider&>(c),
               c.offset_, rel);
        return true;
    case Collider::Shape::Circle:
        setCircle(*static_cast<b2CircleShape*>(c.live_.fixtures[0]->GetShape()),
                  static_cast<const CircleCollider&>(c), c.offset_, rel);
        return true;
    case Collider::Shape::Edge: {
        const auto segs = edgeSegments(static_cast<const EdgeCollider&>(c), c.offset_, rel);
        if (segs.size() != c.live_.fixtures.size()) return false;
        for (std::size_t i = 0; i < segs.size(); ++i)
            static_cast<b2EdgeShape*>(c.live_.fixtures[i]->GetShape())
                ->SetTwoSided(toB2(segs[i].first), toB2(segs[i].second));
        return true;
    }
    }
    return false;
}

// ---------------------------------------------------------------- joints

void PhysicsWorld::Impl::addJoint(Joint& j) {
    j.live_.world = this;
    if (!j.live_.registered) {
        j.live_.registered = true;
        j.live_.index = joints.size();
        joints.push_back(&j);
    }
    jointsDirty = true;
}

void PhysicsWorld::Impl::removeJoint(Joint& j) {
    destroyJoint(j);
    if (j.live_.registered) swapRemove(joints, &j, j.live_.index);
    j.live_.registered = false;
}

void PhysicsWorld::Impl::destroyJoint(Joint& j) {
    if (j.live_.joint) {
        b2Joint* joint = j.live_.joint;
        j.live_.joint = nullptr;
        world.DestroyJoint(joint);
    }
    j.live_.builtFor = nullptr;
}

void PhysicsWorld::Impl::refreshJoints() {
    for (Joint* j : joints) {
        Body* own = j->object().get<Body>();
        Body* other = j->connected_.get();
        b2Body* a = own && own->isActiveAndEnabled() ? own->live_.body : nullptr;
        b2Body* b = other ? (other->isActiveAndEnabled() ? other->live_.body : nullptr) : ground;
        const bool want = j->isActiveAndEnabled() && a && b && a != b && a->IsEnabled() && b->IsEnabled();
        if (j->live_.joint && (!want || j->live_.builtFor != other || j->live_.stale)) destroyJoint(*j);
        j->live_.stale = false;
        if (!want || j->live_.joint) continue;
        const b2Vec2 anchor = toB2(j->transform().transformPoint(j->anchor_));
        b2Joint* made = nullptr;
        if (j->kind_ == Joint::Kind::Hinge) {
            const auto& h = static_cast<const HingeJoint&>(*j);
            b2RevoluteJointDef def;
            def.Initialize(a, b, anchor);
            def.collideConnected = j->enableCollision_;
            // Box2D measures the angle of b against a; the game's limits
            // describe the joint's own part against its parent.
            const float mirror = j->transform().mirrored() ? -1.0f : 1.0f;
            def.referenceAngle = -j->live_.restAngle * mirror;
            def.enableLimit = h.useLimits();
            float lower = -h.upperAngle() * kDegToRad * mirror, upper = -h.lowerAngle() * kDegToRad * mirror;
            if (lower > upper) std::swap(lower, upper);
            def.lowerAngle = lower;
            def.upperAngle = upper;
            def.userData.pointer = reinterpret_cast<std::uintptr_t>(j);
            made = world.CreateJoint(&def);
        } else {
            b2WeldJointDef def;
            def.Initialize(a, b, anchor);
            def.collideConnected = j->enableCollision_;
            def.userData.pointer = reinterpret_cast<std::uintptr_t>(j);
            made = world.CreateJoint(&def);
        }
        j->live_.joint = made;
        j->live_.builtFor = other;
    }
}

void PhysicsWorld::Impl::addField(PointForceField& f) {
    f.live_.world = this;
    if (std::find(fields.begin(), fields.end(), &f) == fields.end()) fields.push_back(&f);
}

void PhysicsWorld::Impl::removeField(PointForceField& f) {
    std::erase(fields, &f);
    f.live_.world = nullptr;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::Impl::refresh() {
    // Attaching may mark more (a body made on the way); take the list whole.
    while (!dirty.empty()) {
        std::vector<Collider*> batch;
        batch.swap(dirty);
        for (Collider* c : batch) {
            c->live_.queued = false;
            if (c->live_.dirty && c->live_.registered) attach(*c);
        }
    }
    if (jointsDirty) {
        jointsDirty = false;
        refreshJoints();
    }
}

Affine2 PhysicsWorld::Impl::worldOf(Body& b) {
    Transform& t = b.transform();
    Transform* parent = t.parent();
    Affine2 w;
    if (!parent) w = t.localMatrix();
    else if (Body* pb = b.live_.parentBody; pb && pb->live_.pass == pass) w = pb->live_.passWorld * t.localMatrix();
    else w = parent->worldMatrix() * t.localMatrix();
    b.live_.pass = pass;
    b.live_.passWorld = w;
    return w;
}

void PhysicsWorld::Impl::pushTransforms() {
    orderBodies();
    ++pass;
    pushesLastStep = 0;
    for (Body* b : bodies) {
        b2Body* body = b->live_.body;
        b->live_.pushed = false;
        if (!body->IsEnabled()) continue;
        const Affine2 w = worldOf(*b);
        if (!b->live_.hasSynced || !nearlyEqual(w, b->live_.synced, kPoseEpsilon)) {
            b->live_.pushed = true;
            ++pushesLastStep;
            const Pose pose = poseOf(w);
            body->SetTransform(toB2(pose.p), pose.angle);
            if (body->GetType() != b2_staticBody) body->SetAwake(true);
            b->live_.synced = w;
            b->live_.hasSynced = true;
            b->live_.frozenPosition = pose.p;
        }
        if (b->constraints_ != BodyConstraints::None && b->constraints_ != BodyConstraints::FreezeRotation) {
            b->live_.frozenPosition = fromB2(body->GetPosition());
            b2Vec2 v = body->GetLinearVelocity();
            if (hasFlag(b->constraints_, BodyConstraints::FreezePositionX)) v.x = 0;
            if (hasFlag(b->constraints_, BodyConstraints::FreezePositionY)) v.y = 0;
            body->SetLinearVelocity(v);
        }
    }
    std::vector<b2Body*> resync;
    for (Collider* c : colliders) {
        if (c->live_.fixtures.empty()) continue;
        b2Body* body = c->live_.own ? c->live_.own : c->live_.body->live_.body;
        if (!body->IsEnabled()) continue;
        if (c->object().layer() != c->live_.layer) {
            c->live_.layer = c->object().layer();
            for (b2Fixture* f : c->live_.fixtures) f->Refilter();
        }
        // On the body's own object only a new scale or flip changes the
        // shape, and either would have moved the body this step.
        Body* owner = c->live_.body;
        const bool sameObject = owner && &owner->object() == &c->object();
        if (sameObject && !owner->live_.pushed) continue;
        const Affine2 rel = sameObject ? inversePose(poseOf(owner->live_.synced)) * owner->live_.synced : relativeOf(*c);
        if (nearlyEqual(rel, c->live_.relative, kShapeEpsilon)) continue;
        if (!reshape(*c, rel)) {
            detach(*c);
            markDirty(*c);
            continue;
        }
        if (std::find(resync.begin(), resync.end(), body) == resync.end()) resync.push_back(body);
        if (c->live_.body) applyMass(*c->live_.body);
    }
    // SetTransform re-fits the broad-phase boxes of the reshaped fixtures.
    for (b2Body* body : resync) body->SetTransform(body->GetPosition(), body->GetAngle());
    if (!dirty.empty()) refresh();
}

void PhysicsWorld::Impl::applyFields() {
    if (fields.empty()) return;
    std::vector<b2Body*> hit;
    for (PointForceField* f : fields) {
        if (!f->isActiveAndEnabled() || f->radius <= 0) continue;
        const Vec2 c = f->transform().position().xy();
        b2CircleShape circle;
        circle.m_p = toB2(c);
        circle.m_radius = f->radius;
        b2AABB box;
        box.lowerBound = toB2(c - Vec2{f->radius, f->radius});
        box.upperBound = toB2(c + Vec2{f->radius, f->radius});
        hit.clear();
        struct Query : b2QueryCallback {
            std::vector<b2Body*>* out;
            const b2CircleShape* circle;
            LayerMask layers;
            bool ReportFixture(b2Fixture* fx) override {
                b2Body* body = fx->GetBody();
                if (body->GetType() != b2_dynamicBody || fx->IsSensor()) return true;
                if (!layers.contains(colliderOf(fx)->object().layer())) return true;
                if (std::find(out->begin(), out->end(), body) != out->end()) return true;
                b2Transform id;
                id.SetIdentity();
                if (b2TestOverlap(fx->GetShape(), 0, circle, 0, body->GetTransform(), id)) out->push_back(body);
                return true;
            }
        } q;
        q.out = &hit;
        q.circle = &circle;
        q.layers = f->layers;
        world.QueryAABB(&q, box);
        for (b2Body* body : hit) {
            const Vec2 center = fromB2(body->GetWorldCenter());
            Vec2 d = center - c;
            const float dist = d.length();
            d = dist > 1e-5f ? d / dist : Vec2{0, 1};
            float mag = f->forceMagnitude;
            if (f->falloff) mag *= std::max(0.0f, 1.0f - dist / f->radius);
            if (f->scaleByMass) mag *= body->GetMass();
            body->ApplyForceToCenter(toB2(d * mag), true);
        }
    }
}

namespace {
int depthOf(const Object& o) {
    int d = 0;
    for (const Object* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

// The local rotation about z that gives `local` (the object's new local
// matrix) with the object's own x and y flips and scale kept.
float localZ(const Affine2& local, Vec3 euler, Vec3 scale, float fallback) {
    const float fx = std::cos(euler.x * kDegToRad), fy = std::cos(euler.y * kDegToRad);
    if (std::fabs(fx * scale.y) > 1e-4f && std::fabs(fy * scale.y) > 1e-4f)
        return std::atan2(-local.c / (fy * scale.y), local.d / (fx * scale.y)) * kRadToDeg;
    if (std::fabs(fx * scale.x) > 1e-4f && std::fabs(fy * scale.x) > 1e-4f)
        return std::atan2(local.b / (fx * scale.x), local.a / (fy * scale.x)) * kRadToDeg;
    return fallback;
}
}  // namespace

void PhysicsWorld::Impl::orderBodies() {
    bool sorted = true;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Body* b = bodies[i];
        b->live_.depth = depthOf(b->object());
        Object* parent = b->object().parent();
        Body* pb = parent ? parent->get<Body>() : nullptr;
        b->live_.parentBody = pb && pb->live_.body ? pb : nullptr;
        if (i && b->live_.depth < bodies[i - 1]->live_.depth) sorted = false;
    }
    if (!sorted) {
        // Parents first, so a child is placed against its parent's new pose.
        std::stable_sort(bodies.begin(), bodies.end(),
                         [](const Body* x, const Body* y) { return x->live_.depth < y->live_.depth; });
        for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->live_.index = i;
    }
}

void PhysicsWorld::Impl::pullTransforms() {
    ++pass;
    for (Body* b : bodies) {
        b2Body* body = b->live_.body;
        if (!body->IsEnabled() || body->GetType() == b2_staticBody) continue;
        const bool frozen = b->constraints_ != BodyConstraints::None && b->constraints_ != BodyConstraints::FreezeRotation;
        if (frozen) {
            b2Vec2 p = body->GetPosition();
            b2Vec2 v = body->GetLinearVelocity();
            if (hasFlag(b->constraints_, BodyConstraints::FreezePositionX)) p.x = b->live_.frozenPosition.x, v.x = 0;
            if (hasFlag(b->constraints_, BodyConstraints::FreezePositionY)) p.y = b->live_.frozenPosition.y, v.y = 0;
            if (p != body->GetPosition()) body->SetTransform(p, body->GetAngle());
            body->SetLinearVelocity(v);
        }
        if (!body->IsAwake()) continue;
        Transform& t = b->transform();
        Transform* parent = t.parent();
        Body* pb = b->live_.parentBody;
        const Affine2 parentWorld = !parent                           ? Affine2{}
                                    : pb && pb->live_.pass == pass ? pb->live_.passWorld
                                                                   : parent->worldMatrix();
        const Affine2 w = parent ? parentWorld * t.localMatrix() : t.localMatrix();
        b->live_.pass = pass;
        b->live_.passWorld = w;
        const Pose now = poseOf(w);
        const Vec2 p = fromB2(body->GetPosition());
        const float angle = body->GetAngle();
        if (std::fabs(p.x - now.p.x) <= kPoseEpsilon * std::max(1.0f, std::fabs(p.x)) &&
            std::fabs(p.y - now.p.y) <= kPoseEpsilon * std::max(1.0f, std::fabs(p.y)) &&
            std::fabs(angle - now.angle) <= kPoseEpsilon) {
            // Carried along by its parent: already where the body is.
            b->live_.synced = w;
            continue;
        }
        // The new world matrix: the old one turned by the body's turn, at the
        // body's place; then into the parent's space.
        const float da = angle - now.angle;
        const float cs = std::cos(da), sn = std::sin(da);
        const Affine2 turned{cs * w.a - sn * w.b, sn * w.a + cs * w.b, cs * w.c - sn * w.d, sn * w.c + cs * w.d,
                             p.x, p.y};
        const Affine2 local = parent ? parentWorld.inverse() * turned : turned;
        const Vec3 lp = t.localPosition();
        t.setLocalPosition({local.tx, local.ty, lp.z});
        const Vec3 le = t.localEuler();
        if (std::fabs(da) > kPoseEpsilon || parent) t.setLocalEuler({le.x, le.y, localZ(local, le, t.localScale(), le.z)});
        b->live_.synced = parent ? parentWorld * t.localMatrix() : t.localMatrix();
        b->live_.passWorld = b->live_.synced;
    }
}

void PhysicsWorld::Impl::step(float dt) {
    refresh();
    pushTransforms();
    applyFields();
    world.Step(dt, owner.velocityIterations, owner.positionIterations);
    pullTransforms();
    dispatch();
}

// ---------------------------------------------------------------- contacts

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    const Collider* a = colliderOf(fa);
    const Collider* b = colliderOf(fb);
    if (a->live_.group && a->live_.group == b->live_.group) return false;
    return (matrix[a->live_.layer & 31] >> (b->live_.layer & 31)) & 1u;
}

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
    Collider* a = colliderOf(contact->GetFixtureA());
    Collider* b = colliderOf(contact->GetFixtureB());
    if (a == b) return;
    const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    PairKey key{std::min(a, b), std::max(a, b)};
    Pair& pair = pairs[key];
    if (pair.count++ > 0) return;
    pair.a = a;
    pair.b = b;
    pair.trigger = trigger;
    pair.fresh = true;
    Event e{EventKind::Enter, trigger, a, b, {}, 0, {}, {}};
    if (!trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        e.pointCount = std::min(contact->GetManifold()->pointCount, 2);
        for (int i = 0; i < e.pointCount; ++i) e.points[i] = {fromB2(wm.points[i]), fromB2(wm.normal)};
    }
    e.velocityA = fromB2(contact->GetFixtureA()->GetBody()->GetLinearVelocity());
    e.velocityB = fromB2(contact->GetFixtureB()->GetBody()->GetLinearVelocity());
    events.push_back(std::move(e));
}

void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
    Collider* a = colliderOf(contact->GetFixtureA());
    Collider* b = colliderOf(contact->GetFixtureB());
    if (a == b) return;
    auto it = pairs.find(PairKey{std::min(a, b), std::max(a, b)});
    if (it == pairs.end() || --it->second.count > 0) return;
    Event e{EventKind::Exit, it->second.trigger, a, b, {}, 0, {}, {}};
    pairs.erase(it);
    events.push_back(std::move(e));
}

void PhysicsWorld::Impl::SayGoodbye(b2Joint* joint) {
    if (Joint* j = reinterpret_cast<Joint*>(joint->GetUserData().pointer); j && j->live_.joint == joint) {
        j->live_.joint = nullptr;
        j->live_.builtFor = nullptr;
        jointsDirty = true;
    }
}

void PhysicsWorld::Impl::SayGoodbye(b2Fixture* fixture) {
    if (Collider* c = colliderOf(fixture)) {
        std::erase(c->live_.fixtures, fixture);
        markDirty(*c);
    }
}

namespace {
template <class F>
void notify(Object& o, const F& call) {
    // Callbacks may add components to the object: hold them by reference.
    thread_local std::vector<Ref<Component>> targets;
    const std::size_t base = targets.size();
    for (const auto& c : o.components()) targets.emplace_back(c.get());
    for (std::size_t i = base; i < targets.size(); ++i)
        if (Component* c = targets[i].get(); c && c->isActiveAndEnabled()) call(*c);
    targets.resize(base);
}

template <class F>
void notifySide(Collider& self, const F& call) {
    Ref<Collider> keep(self);
    Object& own = self.object();
    Body* body = self.attachedBody();
    Object* bodyObject = body ? &body->object() : nullptr;
    notify(own, call);
    if (bodyObject && bodyObject != &own && keep) notify(*bodyObject, call);
}
}  // namespace

void PhysicsWorld::Impl::deliver(const Event& e) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) return;
    if (e.trigger) {
        Ref<Collider> ra(a), rb(b);
        if (e.kind == EventKind::Enter) {
            notifySide(*a, [&](Component& c) { if (Collider* o = rb.get()) c.onAreaEnter(*o); });
            if (rb && ra) notifySide(*b, [&](Component& c) { if (Collider* o = ra.get()) c.onAreaEnter(*o); });
        } else {
            notifySide(*a, [&](Component& c) { if (Collider* o = rb.get()) c.onAreaExit(*o); });
            if (rb && ra) notifySide(*b, [&](Component& c) { if (Collider* o = ra.get()) c.onAreaExit(*o); });
        }
        return;
    }
    auto collisionFor = [&](Collider& self, Collider& other, Vec2 vSelf, Vec2 vOther, float normalSign) {
        Collision col;
        col.collider = &other;
        col.otherCollider = &self;
        col.body = other.attachedBody();
        col.object = &other.object();
        col.relativeVelocity = vOther - vSelf;
        col.contactCount = e.pointCount;
        for (int i = 0; i < e.pointCount; ++i)
            col.contacts[i] = {e.points[i].point, e.points[i].normal * normalSign};
        return col;
    };
    // Box2D's normal points from a to b; each side hears it pointing at itself.
    const Collision forA = collisionFor(*a, *b, e.velocityA, e.velocityB, -1);
    const Collision forB = collisionFor(*b, *a, e.velocityB, e.velocityA, 1);
    const bool enter = e.kind == EventKind::Enter;
    Ref<Collider> ra(a), rb(b);
    notifySide(*a, [&](Component& c) {
        if (rb) enter ? c.onCollisionEnter(forA) : c.onCollisionExit(forA);
    });
    if (ra && rb)
        notifySide(*b, [&](Component& c) {
            if (ra) enter ? c.onCollisionEnter(forB) : c.onCollisionExit(forB);
        });
}

void PhysicsWorld::Impl::deliverBatch() {
    batch.clear();
    batch.swap(events);
    for (const Event& e : batch) deliver(e);
    batch.clear();
}

void PhysicsWorld::Impl::dispatch() {
    // Stays are taken before any callback runs: a callback may end a pair.
    stays.clear();
    for (auto& [key, pair] : pairs) {
        if (pair.trigger && !pair.fresh) stays.push_back({EventKind::Enter, true, pair.a, pair.b, {}, 0, {}, {}});
        pair.fresh = false;
    }
    // Callbacks may switch colliders off, which reports exits at once; those
    // are delivered in the same pass, a few rounds at most.
    deliverBatch();
    for (const Event& s : stays) {
        Collider* a = s.a.get();
        Collider* b = s.b.get();
        if (!a || !b) continue;
        // Ended by an earlier callback of this pass?
        if (!pairs.contains(PairKey{std::min(a, b), std::max(a, b)})) continue;
        Ref<Collider> ra(a), rb(b);
        notifySide(*a, [&](Component& c) { if (Collider* o = rb.get()) c.onAreaStay(*o); });
        if (ra && rb) notifySide(*b, [&](Component& c) { if (Collider* o = ra.get()) c.onAreaStay(*o); });
    }
    for (int round = 0; round < 3 && !events.empty(); ++round) deliverBatch();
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
std::size_t PhysicsWorld::jointCount() const {
    std::size_t n = 0;
    for (const Joint* j : impl_->joints) n += j->isActing() ? 1 : 0;
    return n;
}

void PhysicsWorld::sceneUnloading(Scene&) {
    resetSettings();
    impl_->events.clear();
}

namespace {
struct OverlapQuery : b2QueryCallback {
    const b2Shape* shape = nullptr;
    b2Transform xf;
    QueryFilter filter;
    std::vector<Collider*>* out = nullptr;
    bool ReportFixture(b2Fixture* f) override {
        if (f->IsSensor() && !filter.includeTriggers) return true;
        Collider* c = PhysicsWorld::Impl::colliderOf(f);
        if (!filter.layers.contains(c->object().layer())) return true;
        if (std::find(out->begin(), out->end(), c) != out->end()) return true;
        if (b2TestOverlap(f->GetShape(), 0, shape, 0, f->GetBody()->GetTransform(), xf)) out->push_back(c);
        return true;
    }
};
}  // namespace

void PhysicsWorld::overlapCircle(Vec2 center, float radius, std::vector<Collider*>& out, QueryFilter filter) {
    out.clear();
    if (!(radius > 0)) return;
    impl_->refresh();
    b2CircleShape circle;
    circle.m_radius = radius;
    OverlapQuery q;
    q.shape = &circle;
    q.xf.Set(toB2(center), 0);
    q.filter = filter;
    q.out = &out;
    b2AABB box;
    box.lowerBound = toB2(center - Vec2{radius, radius});
    box.upperBound = toB2(center + Vec2{radius, radius});
    impl_->world.QueryAABB(&q, box);
}

void PhysicsWorld::overlapBox(Vec2 center, Vec2 size, float angleDegrees, std::vector<Collider*>& out,
                              QueryFilter filter) {
    out.clear();
    const float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    if (!(hx > 0) || !(hy > 0)) return;
    impl_->refresh();
    b2PolygonShape box;
    box.SetAsBox(hx, hy);
    OverlapQuery q;
    q.shape = &box;
    q.xf.Set(toB2(center), angleDegrees * kDegToRad);
    q.filter = filter;
    q.out = &out;
    b2AABB aabb;
    box.ComputeAABB(&aabb, q.xf, 0);
    impl_->world.QueryAABB(&q, aabb);
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance, QueryFilter filter) {
    const Vec2 dir = direction.normalized();
    if (dir == Vec2{} || !(distance > 0) || !std::isfinite(distance)) return std::nullopt;
    impl_->refresh();
    struct Cast : b2RayCastCallback {
        QueryFilter filter;
        std::optional<RaycastHit> hit;
        float length = 0;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            if (f->IsSensor() && !filter.includeTriggers) return -1;
            Collider* c = PhysicsWorld::Impl::colliderOf(f);
            if (!filter.layers.contains(c->object().layer())) return -1;
            hit = RaycastHit{c, fromB2(point), fromB2(normal), fraction * length};
            return fraction;
        }
    } cast;
    cast.filter = filter;
    cast.length = distance;
    const Vec2 end = origin + dir * distance;
    if ((end - origin).lengthSquared() <= 0) return std::nullopt;
    impl_->world.RayCast(&cast, toB2(origin), toB2(end));
    return cast.hit;
}

namespace physics {
std::vector<Collider*> overlapCircle(Vec2 center, float radius, LayerMask layers, bool includeTriggers) {
    std::vector<Collider*> out;
    PhysicsWorld::get().overlapCircle(center, radius, out, {layers, includeTriggers});
    return out;
}
std::vector<Collider*> overlapBox(Vec2 center, Vec2 size, float angleDegrees, LayerMask layers, bool includeTriggers) {
    std::vector<Collider*> out;
    PhysicsWorld::get().overlapBox(center, size, angleDegrees, out, {layers, includeTriggers});
    return out;
}
std::optional<RaycastHit> raycast(Vec2 origin, Vec2 direction, float distance, LayerMask layers, bool includeTriggers) {
    return PhysicsWorld::get().raycast(origin, direction, distance, {layers, includeTriggers});
}
}  // namespace physics

void readValue(const Data& d, LayerMask& out, LoadContext& ctx) {
    if (d.isInt()) {
        out.bits = static_cast<std::uint32_t>(d.asInt());
        return;
    }
    if (d.isArray()) {
        out.bits = 0;
        for (std::size_t i = 0; i < d.size(); ++i) {
            if (!d[i].isInt() || d[i].asInt() < 0 || d[i].asInt() >= kLayerCount)
                ctx.fail("layer numbers are 0..31");
            out.bits |= 1u << d[i].asInt();
        }
        return;
    }
    failType(d, "a layer mask number or a list of layers", ctx);
}

}  // namespace ink
