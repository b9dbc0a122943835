// Transform sync: moving bodies to where their objects were put, and objects
// to where the simulation took their bodies, parents before children.
#include <algorithm>
#include <cmath>

#include "engine/math/SimMath.h"
#include "engine/physics/WorldImpl.h"
#include "engine/scene/Object.h"

namespace ink {

namespace {
// Shapes are rebuilt only when their placement in the body's frame moves by
// more than this; rounding in the transform round trip stays below it.
constexpr float kShapeEpsilon = 1e-4f;
constexpr float kPoseEpsilon = 1e-6f;
}  // namespace

void PhysicsWorld::Impl::syncBodyFromTransform(Body& b) {
    if (!b.live_.body) return;
    const Affine2 w = b.transform().worldMatrix();
    const Pose pose = poseOf(w);
    b.live_.body->SetTransform(toB2(pose.p), pose.angle);
    b.live_.synced = w;
    b.live_.hasSynced = true;
    b.live_.frozenPosition = pose.p;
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
// limb under its hip) stays where it sleeps: its local placement takes the
// parent's move back, so the next push sees nothing new and leaves it, and
// its ragdoll, asleep, as Box2D would.
void PhysicsWorld::Impl::holdAsleep(Body& b) {
    Body* pb = b.live_.parentBody;
    if (!pb || pb->live_.pass != pass || !b.live_.hasSynced) return;
    Transform& t = b.transform();
    const Affine2& parentWorld = pb->live_.passWorld;
    if (nearlyEqual(parentWorld * t.localMatrix(), b.live_.synced, kPoseEpsilon)) return;
    const Affine2 local = parentWorld.inverse() * b.live_.synced;
    const Vec3 lp = t.localPosition();
    t.setLocalPosition({local.tx, local.ty, lp.z});
    const Vec3 le = t.localEuler();
    t.setLocalEuler({le.x, le.y, localZ(local, t.flips(), t.localScale(), le.z)});
    b.live_.synced = parentWorld * t.localMatrix();
    b.live_.pass = pass;
    b.live_.passWorld = b.live_.synced;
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
        if (!body->IsAwake()) {
            holdAsleep(*b);
            continue;
        }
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
        const float cs = sim::cos(da), sn = sim::sin(da);
        const Affine2 turned{cs * w.a - sn * w.b, sn * w.a + cs * w.b, cs * w.c - sn * w.d, sn * w.c + cs * w.d,
                             p.x, p.y};
        const Affine2 local = parent ? parentWorld.inverse() * turned : turned;
        const Vec3 lp = t.localPosition();
        t.setLocalPosition({local.tx, local.ty, lp.z});
        const Vec3 le = t.localEuler();
        if (std::fabs(da) > kPoseEpsilon || parent) t.setLocalEuler({le.x, le.y, localZ(local, t.flips(), t.localScale(), le.z)});
        b->live_.synced = parent ? parentWorld * t.localMatrix() : t.localMatrix();
        b->live_.passWorld = b->live_.synced;
    }
}

}  // namespace ink
