// Joints and point force fields in the physics world.
#include <algorithm>

#include "engine/physics/WorldImpl.h"
#include "engine/scene/Object.h"

namespace ink {

void PhysicsWorld::Impl::addJoint(Joint& j) {
    j.live_.world = this;
    // A joint that is already listed keeps its slot, so adding it twice cannot enter it twice. The
    // index is its place in the list, which removeJoint hands to swapRemove.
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
        // The pointer is cleared before the Box2D call, so the Joint holds no pointer to a joint
        // that is being destroyed.
        j.live_.joint = nullptr;
        world.DestroyJoint(joint);
    }
    j.live_.builtFor = nullptr;
}

// Brings the Box2D joints in line with the game's: one that no longer fits is destroyed, a missing
// one is made, and one that still fits is left alone.
void PhysicsWorld::Impl::refreshJoints() {
    for (Joint* j : joints) {
        Body* own = j->object().get<Body>();
        Body* other = j->connected_.get();
        b2Body* a = own && own->isActiveAndEnabled() ? own->live_.body : nullptr;
        // With no connected body the joint holds to the ground. A connected body that is inactive
        // gives null instead, so the joint goes away rather than pinning its part to the world.
        b2Body* b = other ? (other->isActiveAndEnabled() ? other->live_.body : nullptr) : ground;
        const bool want = j->isActiveAndEnabled() && a && b && a != b && a->IsEnabled() && b->IsEnabled();
        if (j->live_.joint && (!want || j->live_.builtFor != other || j->live_.stale)) destroyJoint(*j);
        j->live_.stale = false;
        if (!want || j->live_.joint) continue;
        // The anchor is a world point. Initialize turns it into a local anchor on each body from
        // their present poses, so both must already be in place.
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
            // Replaces the angle Initialize took from the present poses. With the parent at 0 and
            // this part resting at 30 degrees, b minus a is -30, so a reference of -30 makes rest
            // read as zero. restAngle goes in unconverted and so must be in radians.
            def.referenceAngle = -j->live_.restAngle * mirror;
            def.enableLimit = h.useLimits();
            float lower = -h.upperAngle() * kDegToRad * mirror, upper = -h.lowerAngle() * kDegToRad * mirror;
            // Negating swaps the ends: limits of -10 to 45 become -45 to 10. When mirrored the
            // signs cancel, which gives 45 and -10, and they must be exchanged because Box2D needs
            // lower <= upper.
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
        // The box query only yields candidates. A fixture in a corner of the box can still miss
        // the circle, which b2TestOverlap settles.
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
                // A body with several fixtures in range is listed once, or it would be pushed once
                // for each.
                if (std::find(out->begin(), out->end(), body) != out->end()) return true;
                b2Transform id;
                // The circle's centre is already a world point in m_p, so it takes an identity
                // transform.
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
            // A body centred on the field has no direction to be pushed in, so it goes straight up
            // instead of dividing by zero.
            d = dist > 1e-5f ? d / dist : Vec2{0, 1};
            float mag = f->forceMagnitude;
            // At radius 4 and distance 1 the force is 0.75 of full. Distance is to the centre of
            // mass, which may lie outside the circle that the body's edge touches; the clamp keeps
            // that from turning a push into a pull.
            if (f->falloff) mag *= std::max(0.0f, 1.0f - dist / f->radius);
            // Multiplying by mass gives light and heavy bodies the same acceleration.
            if (f->scaleByMass) mag *= body->GetMass();
            body->ApplyForceToCenter(toB2(d * mag), true);
        }
    }
}

}  // namespace ink
