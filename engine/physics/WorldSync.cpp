// Transform sync: moving bodies to where their objects were put, and objects
// to where the simulation took their bodies, parents before children.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/math/SimMath.h"
#include "engine/physics/WorldImpl.h"
#include "engine/scene/Object.h"

namespace ink {

namespace {
// Shapes are rebuilt only when their placement in the body's frame moves by
// more than this; rounding in the transform round trip stays below it.
constexpr float kShapeEpsilon = 1e-4f;
constexpr float kPoseEpsilon = 1e-6f;

// The same bits: asked of most bodies every step, and a miss only sends a
// body the slower way.
bool sameMatrix(const Affine2& x, const Affine2& y) {
    static_assert(sizeof(Affine2) == 6 * sizeof(float));
    return std::memcmp(&x, &y, sizeof(Affine2)) == 0;
}

// Rotation, a mirror and one scale alike on both axes: such a parent turns
// what is under it by the same angle as the world turns, or by its negative
// where it mirrors.
bool conformal(const Affine2& m) {
    const float n = m.a * m.a + m.b * m.b;
    const float eps = 1e-5f * n;
    return n > 1e-12f && std::fabs(m.a * m.c + m.b * m.d) <= eps && std::fabs(n - (m.c * m.c + m.d * m.d)) <= eps;
}

// Keeps a spinning body's angle from growing without end, where the float
// would lose the fractions of a degree the pose needs. fmod is exact.
float foldDegrees(float z) { return std::fabs(z) > 360.0f ? std::fmod(z, 360.0f) : z; }

// Whether `to` is `from` turned (and moved): the same mirror and scale.
bool turnedOnly(const Affine2& from, const Affine2& to) {
    const float det = from.a * from.d - from.b * from.c;
    if (std::fabs(det) < 1e-12f) return false;
    const float inv = 1.0f / det;
    // to * from^-1, linear parts only.
    const float ma = (to.a * from.d - to.c * from.b) * inv, mb = (to.b * from.d - to.d * from.b) * inv;
    const float mc = (to.c * from.a - to.a * from.c) * inv, md = (to.d * from.a - to.b * from.c) * inv;
    constexpr float eps = 1e-5f;
    return std::fabs(ma - md) <= eps && std::fabs(mb + mc) <= eps && std::fabs(ma * ma + mb * mb - 1.0f) <= eps;
}
}  // namespace

void PhysicsWorld::Impl::rememberPose(Body& b, const Affine2& w, Vec2 at, float angle) {
    b.live_.synced = w;
    b.live_.hasSynced = true;
    b.live_.syncedPoseKnown = true;
    b.live_.syncedAt = at;
    b.live_.syncedAngle = angle;
    // Placed from outside the simulation: nothing of the old relations holds.
    b.live_.shapeKnown = false;
    b.live_.relativeKnown = false;
    ++b.live_.reshapes;
}

void PhysicsWorld::Impl::rememberPull(Body& b, const Affine2& w, const Affine2& local, Vec2 at, float angle) {
    Body::Live& l = b.live_;
    l.synced = w;
    l.syncedPoseKnown = true;
    l.syncedAt = at;
    l.syncedAngle = angle;
    l.syncedLocal = local;
    const Body* pb = l.parentBody;
    l.relativeKnown = pb && pb->live_.pass == pass && pb->live_.syncedPoseKnown;
    if (l.relativeKnown) {
        l.parentAngleAtSync = pb->live_.syncedAngle;
        l.parentReshapesAtSync = pb->live_.reshapes;
    }
    l.pass = pass;
    l.passWorld = w;
}

void PhysicsWorld::Impl::syncBodyFromTransform(Body& b) {
    if (!b.live_.body) return;
    const Affine2 w = b.transform().worldMatrix();
    const Pose pose = poseOf(w);
    b.live_.body->SetTransform(toB2(pose.p), pose.angle);
    rememberPose(b, w, pose.p, pose.angle);
    b.live_.frozenPosition = pose.p;
}
Affine2 PhysicsWorld::Impl::worldOf(Body& b) {
    const Transform& t = *b.live_.transform;
    const Transform* parent = b.live_.parentTransform;
    Affine2 w;
    if (!parent)
        w = t.localMatrix();
    else if (Body* pb = b.live_.parentBody; pb && pb->live_.pass == pass)
        w = pb->live_.passWorld * t.localMatrix();
    else
        w = parent->worldMatrix() * t.localMatrix();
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
        if (!b->live_.hasSynced ||
            (!sameMatrix(w, b->live_.synced) && !nearlyEqual(w, b->live_.synced, kPoseEpsilon))) {
            b->live_.pushed = true;
            ++pushesLastStep;
            const Pose pose = poseOf(w);
            body->SetTransform(toB2(pose.p), pose.angle);
            if (body->GetType() != b2_staticBody) body->SetAwake(true);
            rememberPose(*b, w, pose.p, pose.angle);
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
    resync.clear();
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
        const Affine2 rel =
            sameObject ? inversePose(poseOf(owner->live_.synced)) * owner->live_.synced : relativeOf(*c);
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
namespace {
int depthOf(const Object& o) {
    int d = 0;
    for (const Object* p = o.parent(); p; p = p->parent()) ++d;
    return d;
}

// The local rotation about z that gives `local` (the object's new local
// matrix) with the object's own x and y flips and scale kept.
float localZ(const Affine2& local, Vec2 flips, Vec3 scale, float fallback) {
    const float fx = flips.x, fy = flips.y;
    if (std::fabs(fx * scale.y) > 1e-4f && std::fabs(fy * scale.y) > 1e-4f)
        return sim::atan2(-local.c / (fy * scale.y), local.d / (fx * scale.y)) * kRadToDeg;
    if (std::fabs(fx * scale.x) > 1e-4f && std::fabs(fy * scale.x) > 1e-4f)
        return sim::atan2(local.b / (fx * scale.x), local.a / (fy * scale.x)) * kRadToDeg;
    return fallback;
}
}  // namespace

void PhysicsWorld::Impl::orderBodies() {
    // Depths and parents' bodies change only with the list of bodies or the
    // shape of the hierarchy; most steps have neither.
    if (!bodiesChanged && orderedAtHierarchy == Object::hierarchyChanges()) return;
    bodiesChanged = false;
    orderedAtHierarchy = Object::hierarchyChanges();
    bool sorted = true;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Body* b = bodies[i];
        b->live_.depth = depthOf(b->object());
        Object* parent = b->object().parent();
        Body* pb = parent ? parent->get<Body>() : nullptr;
        b->live_.parentBody = pb && pb->live_.body ? pb : nullptr;
        b->live_.parentTransform = parent ? &parent->transform() : nullptr;
        if (i && b->live_.depth < bodies[i - 1]->live_.depth) sorted = false;
    }
    if (!sorted) {
        // Parents first, so a child is placed against its parent's new pose.
        // In place and stable: the list is sorted but for the bodies added
        // since the last step, and std::stable_sort would take a buffer.
        for (std::size_t i = 1; i < bodies.size(); ++i) {
            Body* b = bodies[i];
            std::size_t j = i;
            for (; j > 0 && bodies[j - 1]->live_.depth > b->live_.depth; --j) bodies[j] = bodies[j - 1];
            bodies[j] = b;
        }
        for (std::size_t i = 0; i < bodies.size(); ++i) bodies[i]->live_.index = i;
    }
}

// A sleeping body under a parent the simulation just moved (a ragdoll's
// limb under its hip, a dropped cap beside a sliding corpse) stays where it
// sleeps: its local placement takes the parent's move back, so the next push
// sees nothing new and leaves it, and its ragdoll, asleep, as Box2D would.
void PhysicsWorld::Impl::holdAsleep(Body& b) {
    Body::Live& live = b.live_;
    Body* pb = live.parentBody;
    if (!pb || pb->live_.pass != pass || !live.hasSynced) return;
    Transform& t = *live.transform;
    const Affine2& parentWorld = pb->live_.passWorld;
    const Affine2 local = t.localMatrix();
    const Affine2 w = parentWorld * local;
    if (sameMatrix(w, live.synced) || nearlyEqual(w, live.synced, kPoseEpsilon)) return;
    const Affine2 held = inverseOf(*pb) * live.synced;
    const Vec3 lp = t.localPosition();
    const Vec3 le = t.localEuler();
    const Vec2 flips = t.flips();
    const bool squareFlips =
        std::fabs(flips.x * flips.y) > 1e-4f && std::fabs(std::fabs(flips.x) - std::fabs(flips.y)) <= 1e-6f;
    if (live.syncedPoseKnown && live.relativeKnown && pb->live_.syncedPoseKnown &&
        pb->live_.reshapes == live.parentReshapesAtSync && sameMatrix(local, live.syncedLocal) && squareFlips &&
        conformalOf(*pb)) {
        // The parent only turned: the object turns back by as much in its
        // parent's space, and stays at the pose it sleeps in.
        const float turn = pb->live_.syncedAngle - live.parentAngleAtSync;
        const bool mirrored = (flips.x * flips.y < 0) != (parentWorld.determinant() < 0);
        const float z = foldDegrees(le.z - (mirrored ? -turn : turn) * kRadToDeg);
        t.setLocalPlacement({held.tx, held.ty, lp.z}, {le.x, le.y, z}, held);
        live.synced = parentWorld * held;
        live.syncedLocal = held;
        live.parentAngleAtSync = pb->live_.syncedAngle;
    } else {
        t.setLocalPosition({held.tx, held.ty, lp.z});
        t.setLocalEuler({le.x, le.y, localZ(held, flips, t.localScale(), le.z)});
        live.synced = parentWorld * t.localMatrix();
        live.syncedPoseKnown = false;
        live.shapeKnown = false;
        live.relativeKnown = false;
        ++live.reshapes;
    }
    live.pass = pass;
    live.passWorld = live.synced;
}

const Affine2& PhysicsWorld::Impl::inverseOf(Body& b) {
    if (b.live_.inversePass != pass) {
        b.live_.inversePass = pass;
        b.live_.passInverse = b.live_.passWorld.inverse();
    }
    return b.live_.passInverse;
}

bool PhysicsWorld::Impl::conformalOf(Body& b) {
    if (b.live_.conformalPass != pass) {
        b.live_.conformalPass = pass;
        b.live_.passConformal = conformal(b.live_.passWorld);
    }
    return b.live_.passConformal;
}

void PhysicsWorld::Impl::pullTransforms() {
    ++pass;
    for (Body* b : bodies) {
        b2Body* body = b->live_.body;
        if (!body->IsEnabled() || body->GetType() == b2_staticBody) continue;
        const bool frozen =
            b->constraints_ != BodyConstraints::None && b->constraints_ != BodyConstraints::FreezeRotation;
        if (frozen) {
            b2Vec2 p = body->GetPosition();
            b2Vec2 v = body->GetLinearVelocity();
            if (hasFlag(b->constraints_, BodyConstraints::FreezePositionX)) p.x = b->live_.frozenPosition.x, v.x = 0;
            if (hasFlag(b->constraints_, BodyConstraints::FreezePositionY)) p.y = b->live_.frozenPosition.y, v.y = 0;
            if (p != body->GetPosition()) body->SetTransform(p, body->GetAngle());
            body->SetLinearVelocity(v);
        }
        if (!body->IsAwake()) {
            holdAsleep(*b);
            continue;
        }
        Body::Live& live = b->live_;
        Transform& t = *live.transform;
        Transform* parent = live.parentTransform;
        Body* pb = live.parentBody;
        const bool parentInPass = pb && pb->live_.pass == pass;
        Affine2 ownParentWorld;
        if (parent && !parentInPass) ownParentWorld = parent->worldMatrix();
        const Affine2& parentWorld = parentInPass ? pb->live_.passWorld : ownParentWorld;
        const Affine2 local = t.localMatrix();
        // Where the object is now, without reading an angle out of its matrix
        // where that can be helped: carried by a parent body that only turned
        // and moved, by that turn; unmoved since the last sync, as then.
        Pose now;
        Affine2 w;
        bool haveWorld = false;
        if (live.syncedPoseKnown && live.relativeKnown && parentInPass && pb->live_.syncedPoseKnown &&
            pb->live_.reshapes == live.parentReshapesAtSync && sameMatrix(local, live.syncedLocal)) {
            now = {parentWorld.apply({local.tx, local.ty}),
                   live.syncedAngle + (pb->live_.syncedAngle - live.parentAngleAtSync)};
        } else {
            w = parent ? parentWorld * local : local;
            haveWorld = true;
            if (live.syncedPoseKnown && sameMatrix(w, live.synced)) {
                now = {live.syncedAt, live.syncedAngle};
            } else {
                now = poseOf(w);
                if (!live.hasSynced || !turnedOnly(live.synced, w)) {
                    live.shapeKnown = false;
                    ++live.reshapes;
                }
            }
        }
        const Vec2 p = fromB2(body->GetPosition());
        const float angle = body->GetAngle();
        if (std::fabs(p.x - now.p.x) <= kPoseEpsilon * std::max(1.0f, std::fabs(p.x)) &&
            std::fabs(p.y - now.p.y) <= kPoseEpsilon * std::max(1.0f, std::fabs(p.y)) &&
            std::fabs(angle - now.angle) <= kPoseEpsilon) {
            // Carried along by its parent: already where the body is.
            if (!haveWorld) w = parent ? parentWorld * local : local;
            rememberPull(*b, w, local, now.p, now.angle);
            continue;
        }
        const float da = angle - now.angle;
        const Vec3 lp = t.localPosition();
        const Vec3 le = t.localEuler();
        const Vec2 flips = t.flips();
        const bool squareFlips =
            std::fabs(flips.x * flips.y) > 1e-4f && std::fabs(std::fabs(flips.x) - std::fabs(flips.y)) <= 1e-6f;
        if (squareFlips && (!parent || (parentInPass ? conformalOf(*pb) : conformal(parentWorld)))) {
            // The object turns in its parent's space by the body's turn, or
            // by its negative where its own flips or the parent mirror it.
            const Affine2 ownInverse = parent && !parentInPass ? parentWorld.inverse() : Affine2{};
            const Affine2& toLocal = parentInPass ? inverseOf(*pb) : ownInverse;
            const Vec2 at = toLocal.apply(p);
            float z = le.z;
            if (std::fabs(da) > kPoseEpsilon) {
                const bool mirrored = (flips.x * flips.y < 0) != (parent && parentWorld.determinant() < 0);
                z = foldDegrees(le.z + (mirrored ? -da : da) * kRadToDeg);
            }
            // Its new matrix: its mirror and scale turned by Box2D's own
            // rotation of the body, taken into the parent's space.
            if (!live.shapeKnown) {
                if (!haveWorld) w = parent ? parentWorld * local : local;
                const float cs = sim::cos(now.angle), sn = sim::sin(now.angle);
                live.shape = {
                    cs * w.a + sn * w.b, -sn * w.a + cs * w.b, cs * w.c + sn * w.d, -sn * w.c + cs * w.d, 0, 0};
                live.shapeKnown = true;
            }
            const b2Rot& q = body->GetTransform().q;
            const Affine2& k = live.shape;
            const Affine2 turned{
                q.c * k.a - q.s * k.b, q.s * k.a + q.c * k.b, q.c * k.c - q.s * k.d, q.s * k.c + q.c * k.d, 0, 0};
            const Affine2& m = toLocal;
            const Affine2 newLocal = !parent ? Affine2{turned.a, turned.b, turned.c, turned.d, at.x, at.y}
                                             : Affine2{m.a * turned.a + m.c * turned.b,
                                                       m.b * turned.a + m.d * turned.b,
                                                       m.a * turned.c + m.c * turned.d,
                                                       m.b * turned.c + m.d * turned.d,
                                                       at.x,
                                                       at.y};
            t.setLocalPlacement({at.x, at.y, lp.z}, {le.x, le.y, z}, newLocal);
            // The matrix is a rounding of the body's pose, which is what is
            // remembered.
            rememberPull(*b, parent ? parentWorld * newLocal : newLocal, newLocal, p, angle);
        } else {
            if (!haveWorld) w = parent ? parentWorld * local : local;
            // A parent that shears what is under it: the old world matrix
            // turned by the body's turn, at the body's place, taken into the
            // parent's space, and the nearest local angle read from that.
            const float cs = sim::cos(da), sn = sim::sin(da);
            const Affine2 turned{
                cs * w.a - sn * w.b, sn * w.a + cs * w.b, cs * w.c - sn * w.d, sn * w.c + cs * w.d, p.x, p.y};
            const Affine2 toLocal = parent ? parentWorld.inverse() * turned : turned;
            t.setLocalPosition({toLocal.tx, toLocal.ty, lp.z});
            if (std::fabs(da) > kPoseEpsilon || parent)
                t.setLocalEuler({le.x, le.y, localZ(toLocal, flips, t.localScale(), le.z)});
            live.shapeKnown = false;
            ++live.reshapes;
            const Affine2 newLocal = t.localMatrix();
            rememberPull(*b, parent ? parentWorld * newLocal : newLocal, newLocal, p, angle);
        }
    }
}

}  // namespace ink
