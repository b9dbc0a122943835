// Colliders in the physics world: attaching them to their bodies, and the
// Box2D fixtures built from their shapes.
#include <algorithm>
#include <cmath>

#include "engine/physics/WorldImpl.h"
#include "engine/scene/Object.h"

namespace ink {

namespace {
// Floor in world units for half widths, half heights and radii, so a box of size 0 still gets a
// half width of 0.005. Squared, it is also the limit below which a box counts as flat or an edge
// segment as too short.
constexpr float kMinExtent = 0.005f;
}  // namespace

// Only queues the collider: its fixtures come later, when attach runs. A repeated call adds no
// second list entry but marks it dirty again.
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
    // The last collider moves into the freed slot and takes over its index, so the list's order is
    // not stable.
    if (c.live_.registered) swapRemove(colliders, &c, c.live_.index);
    if (c.live_.queued) std::erase(dirty, &c);
    c.live_.registered = false;
    c.live_.queued = false;
    c.live_.dirty = false;
}

// Two flags, because attach clears dirty but leaves queued alone; queued keeps a collider from
// entering the list twice.
void PhysicsWorld::Impl::markDirty(Collider& c) {
    c.live_.dirty = true;
    if (!c.live_.queued && c.live_.registered) {
        c.live_.queued = true;
        dirty.push_back(&c);
    }
}

void PhysicsWorld::Impl::markSubtreeDirty(Object& o) {
    // Gathered into a list kept between calls: a pooled figure's bodies
    // come and go in mid-fight, and that must not allocate.
    subtreeColliders.clear();
    o.getAllInChildren<Collider>(subtreeColliders);
    for (Collider* c : subtreeColliders)
        if (c->live_.registered) markDirty(*c);
}

// Harmless to repeat, since the fixture list and both body pointers end up empty. Registration and
// the dirty queue are left as they are.
void PhysicsWorld::Impl::detach(Collider& c) {
    b2Body* body = c.live_.own ? c.live_.own : (c.live_.body ? c.live_.body->live_.body : nullptr);
    if (body)
        for (b2Fixture* f : c.live_.fixtures) body->DestroyFixture(f);
    c.live_.fixtures.clear();
    if (c.live_.own) world.DestroyBody(c.live_.own);
    c.live_.own = nullptr;
    // Runs after the fixtures are gone, so the mass no longer counts them, and before the pointer
    // to the body is cleared.
    if (c.live_.body && c.live_.body->live_.body) applyMass(*c.live_.body);
    c.live_.body = nullptr;
}

// The body's pose holds only place and angle, so scale and mirroring stay in the result and end up
// in the shape. A collider on its body's own object at (3, 0) with scale 2 gets a plain scale of 2
// with no offset.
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
    // The nearest usable body wins, starting at the collider's own object; inactive bodies are
    // passed over in favour of one higher up.
    for (Object* o = &c.object(); o; o = o->parent()) {
        Body* b = o->get<Body>();
        if (b && b->isActiveAndEnabled() && b->live_.body) {
            target = b;
            break;
        }
    }
    // Same body as before: the fixtures stay, and with them their contacts. Shape and material are
    // not read again here, so a caller that needs new fixtures must detach first, as
    // pushTransforms does.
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
    for (Object* o = &c.object(); o && !c.live_.group; o = o->parent())
        c.live_.group = o->get<IgnoreCollisionsWithin>();
    const Affine2 rel = relativeOf(c);
    buildFixtures(c, body, rel);
    // Comes last because CreateFixture recomputes the body's mass from the density of 1.
    if (target) applyMass(*target);
}

namespace {
// Fills the corners even when it returns false. A 1 by 1 box scaled to 0 on one axis has a
// determinant of 0 and so fails the area test.
bool boxPoints(const BoxCollider& box, Vec2 offset, const Affine2& rel, b2Vec2 out[4]) {
    const float hx = std::max(std::fabs(box.size().x) * 0.5f, kMinExtent);
    const float hy = std::max(std::fabs(box.size().y) * 0.5f, kMinExtent);
    const Vec2 corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    for (int i = 0; i < 4; ++i) out[i] = toB2(rel.apply(corners[i] + offset));
    // A shape squashed flat by a zero scale cannot be a polygon.
    return std::fabs(rel.determinant()) * hx * hy * 4 > kMinExtent * kMinExtent;
}

// A flat box becomes a tiny upright square at its centre, so a box has one fixture whatever its
// scale.
void setBox(b2PolygonShape& shape, const BoxCollider& box, Vec2 offset, const Affine2& rel) {
    b2Vec2 pts[4];
    if (boxPoints(box, offset, rel, pts))
        shape.Set(pts, 4);
    else
        shape.SetAsBox(kMinExtent, kMinExtent, toB2(rel.apply(offset)), 0);
}

void setCircle(b2CircleShape& shape, const CircleCollider& circle, Vec2 offset, const Affine2& rel) {
    shape.m_p = toB2(rel.apply(offset));
    // A circle cannot become an ellipse, so uneven scale keeps the area: scaled 4 by 1, a radius
    // of 0.5 becomes 0.5 * sqrt(4) = 1.
    shape.m_radius = std::max(std::fabs(circle.radius()) * std::sqrt(std::fabs(rel.determinant())), kMinExtent);
}

// Gives at most one segment fewer than there are points, and none for fewer than two points. The
// number can change with scale, as short segments drop out.
void edgeSegments(const EdgeCollider& edge, Vec2 offset, const Affine2& rel, std::vector<std::pair<Vec2, Vec2>>& segs) {
    segs.clear();
    const auto& pts = edge.points();
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const Vec2 a = rel.apply(pts[i - 1] + offset), b = rel.apply(pts[i] + offset);
        if ((b - a).lengthSquared() > kMinExtent * kMinExtent) segs.push_back({a, b});
    }
}
}  // namespace

// Appends to the fixture list, so old fixtures must be detached beforehand. The shapes can live on
// the stack because CreateFixture copies them.
void PhysicsWorld::Impl::buildFixtures(Collider& c, b2Body* body, const Affine2& rel) {
    b2FixtureDef def;
    def.density = 1;
    def.friction = c.friction_;
    def.restitution = c.bounciness_;
    def.isSensor = c.trigger_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    // pushTransforms compares later placements with this one to decide whether the shape must
    // change.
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
        edgeSegments(static_cast<const EdgeCollider&>(c), c.offset_, rel, edgeRoom);
        for (const auto& [a, b] : edgeRoom) {
            b2EdgeShape shape;
            shape.SetTwoSided(toB2(a), toB2(b));
            def.shape = &shape;
            c.live_.fixtures.push_back(body->CreateFixture(&def));
        }
        break;
    }
    }
}

// Needs existing fixtures. Box2D is not told of the change, so the caller must refresh the mass
// and call SetTransform on the body afterwards.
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
        setCircle(*static_cast<b2CircleShape*>(c.live_.fixtures[0]->GetShape()), static_cast<const CircleCollider&>(c),
                  c.offset_, rel);
        return true;
    case Collider::Shape::Edge: {
        edgeSegments(static_cast<const EdgeCollider&>(c), c.offset_, rel, edgeRoom);
        const auto& segs = edgeRoom;
        // Each segment needs its own fixture. If two segments shrink until one is dropped, 1 no
        // longer matches 2, and the caller has to detach and queue the collider for rebuilding.
        if (segs.size() != c.live_.fixtures.size()) return false;
        for (std::size_t i = 0; i < segs.size(); ++i)
            static_cast<b2EdgeShape*>(c.live_.fixtures[i]->GetShape())
                ->SetTwoSided(toB2(segs[i].first), toB2(segs[i].second));
        return true;
    }
    }
    return false;
}

}  // namespace ink
