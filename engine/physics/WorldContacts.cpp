// Contacts and trigger areas: what Box2D reports during a step, gathered and
// delivered to the components after it.
#include <algorithm>

#include "engine/physics/WorldImpl.h"
#include "engine/scene/Object.h"

namespace ink {

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    const Collider* a = colliderOf(fa);
    const Collider* b = colliderOf(fb);
    if (a->live_.group && a->live_.group == b->live_.group) return false;
    return (matrix[a->live_.layer & 31] >> (b->live_.layer & 31)) & 1u;
}

bool PhysicsWorld::touching(const Collider& a, const Collider& b) const {
    return impl_->pairs.contains(Impl::PairKey{std::min(&a, &b), std::max(&a, &b)});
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
    pair.since = ++pairsMade;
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
        c->live_.fixtures.erase(fixture);
        markDirty(*c);
    }
}

namespace {
// One list for every kind of report, with room for a crowded object, so
// that the first report of each kind does not allocate mid-fight.
std::vector<Ref<Component>>& notifyRoom() {
    thread_local std::vector<Ref<Component>> targets = [] {
        std::vector<Ref<Component>> v;
        v.reserve(64);
        return v;
    }();
    return targets;
}

template <class F>
void notify(Object& o, std::uint8_t hook, const F& call) {
    // Callbacks may add components to the object: hold them by reference.
    // Only classes that hear this kind of report are told: a trigger's
    // stay is reported every step to every component on both sides.
    std::vector<Ref<Component>>& targets = notifyRoom();
    const std::size_t base = targets.size();
    for (const auto& c : o.components())
        if (c->overrides(hook)) targets.emplace_back(c.get());
    for (std::size_t i = base; i < targets.size(); ++i)
        if (Component* c = targets[i].get(); c && c->isActiveAndEnabled()) call(*c);
    targets.resize(base);
}

template <class F>
void notifySide(Collider& self, std::uint8_t hook, const F& call) {
    Ref<Collider> keep(self);
    Object& own = self.object();
    Body* body = self.attachedBody();
    Object* bodyObject = body ? &body->object() : nullptr;
    notify(own, hook, call);
    if (bodyObject && bodyObject != &own && keep) notify(*bodyObject, hook, call);
}
}  // namespace

void PhysicsWorld::Impl::deliver(const Event& e) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) return;
    if (e.trigger) {
        Ref<Collider> ra(a), rb(b);
        if (e.kind == EventKind::Enter) {
            notifySide(*a, Component::kAreaEnterHook, [&](Component& c) {
                if (Collider* o = rb.get()) c.onAreaEnter(*o);
            });
            if (rb && ra)
                notifySide(*b, Component::kAreaEnterHook, [&](Component& c) {
                    if (Collider* o = ra.get()) c.onAreaEnter(*o);
                });
        } else {
            notifySide(*a, Component::kAreaExitHook, [&](Component& c) {
                if (Collider* o = rb.get()) c.onAreaExit(*o);
            });
            if (rb && ra)
                notifySide(*b, Component::kAreaExitHook, [&](Component& c) {
                    if (Collider* o = ra.get()) c.onAreaExit(*o);
                });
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
        for (int i = 0; i < e.pointCount; ++i) col.contacts[i] = {e.points[i].point, e.points[i].normal * normalSign};
        return col;
    };
    // Box2D's normal points from a to b; each side hears it pointing at itself.
    const Collision forA = collisionFor(*a, *b, e.velocityA, e.velocityB, -1);
    const Collision forB = collisionFor(*b, *a, e.velocityB, e.velocityA, 1);
    const bool enter = e.kind == EventKind::Enter;
    Ref<Collider> ra(a), rb(b);
    const std::uint8_t hook = enter ? Component::kCollisionEnterHook : Component::kCollisionExitHook;
    notifySide(*a, hook, [&](Component& c) {
        if (rb) enter ? c.onCollisionEnter(forA) : c.onCollisionExit(forA);
    });
    if (ra && rb)
        notifySide(*b, hook, [&](Component& c) {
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
        if (pair.trigger && !pair.fresh)
            stays.push_back({EventKind::Enter, true, pair.a, pair.b, {}, 0, {}, {}, pair.since});
        pair.fresh = false;
    }
    // Told in the order the touches began, so the same run plays the same
    // under every address layout.
    std::sort(stays.begin(), stays.end(), [](const Event& x, const Event& y) { return x.since < y.since; });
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
        notifySide(*a, Component::kAreaStayHook, [&](Component& c) {
            if (Collider* o = rb.get()) c.onAreaStay(*o);
        });
        if (ra && rb)
            notifySide(*b, Component::kAreaStayHook, [&](Component& c) {
                if (Collider* o = ra.get()) c.onAreaStay(*o);
            });
    }
    for (int round = 0; round < 3 && !events.empty(); ++round) deliverBatch();
}

}  // namespace ink
