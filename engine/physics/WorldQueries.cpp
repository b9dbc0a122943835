// Overlap and ray queries against the physics world.
#include <algorithm>
#include <cmath>

#include "engine/physics/WorldImpl.h"
#include "engine/scene/Object.h"

namespace ink {

namespace {
// Collects the colliders whose fixtures truly overlap a shape placed at xf. Returning true tells
// Box2D to go on, so rejected fixtures do not end the search.
struct OverlapQuery : b2QueryCallback {
    const b2Shape* shape = nullptr;
    b2Transform xf;
    QueryFilter filter;
    std::vector<Collider*>* out = nullptr;
    bool ReportFixture(b2Fixture* f) override {
        if (f->IsSensor() && !filter.includeTriggers) return true;
        Collider* c = PhysicsWorld::Impl::colliderOf(f);
        if (!filter.layers.contains(c->object().layer())) return true;
        // An edge collider has one fixture per segment, so the same collider can be reported
        // several times; it is listed once.
        if (std::find(out->begin(), out->end(), c) != out->end()) return true;
        if (b2TestOverlap(f->GetShape(), 0, shape, 0, f->GetBody()->GetTransform(), xf)) out->push_back(c);
        return true;
    }
};
}  // namespace

void PhysicsWorld::overlapCircle(Vec2 center, float radius, std::vector<Collider*>& out, QueryFilter filter) {
    out.clear();
    // Written as a negation so that NaN is turned away along with zero and negative radii. The
    // list is already cleared, so the caller gets an empty result and not the last one.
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
    // A negative size counts as its positive: {-2, 4} gives half extents 1 and 2.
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
    // The bounds must be those of the turned box. A 2 by 2 box at 45 degrees reaches about 1.41
    // from its centre, and bounds of 1 would miss what its corners touch.
    box.ComputeAABB(&aabb, q.xf, 0);
    impl_->world.QueryAABB(&q, aabb);
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance, QueryFilter filter) {
    const Vec2 dir = direction.normalized();
    // An infinite distance would give an end point that is not finite, so it is refused like a
    // zero direction or a distance that is not positive.
    if (dir == Vec2{} || !(distance > 0) || !std::isfinite(distance)) return std::nullopt;
    impl_->refresh();
    struct Cast : b2RayCastCallback {
        QueryFilter filter;
        std::optional<RaycastHit> hit;
        float length = 0;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            // For Box2D -1 means to ignore this fixture and carry on with the ray at its present
            // length. Returning 0 would end the cast.
            if (f->IsSensor() && !filter.includeTriggers) return -1;
            Collider* c = PhysicsWorld::Impl::colliderOf(f);
            if (!filter.layers.contains(c->object().layer())) return -1;
            hit = RaycastHit{c, fromB2(point), fromB2(normal), fraction * length};
            // Cuts the ray at this hit, so later reports can only be as near or nearer and the
            // last one stored is the closest. On a ray of 10, a hit at 0.6 stores distance 6, and
            // one at 0.3 then replaces it with 3.
            return fraction;
        }
    } cast;
    cast.filter = filter;
    cast.length = distance;
    const Vec2 end = origin + dir * distance;
    // Far from the origin a short distance can vanish in float rounding, leaving end equal to
    // origin, and Box2D asserts on a ray of no length.
    if ((end - origin).lengthSquared() <= 0) return std::nullopt;
    impl_->world.RayCast(&cast, toB2(origin), toB2(end));
    return cast.hit;
}

namespace physics {
// Returns a new vector on each call; the member function fills the caller's, which can be reused
// between queries.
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

}  // namespace ink
