#include "game/enemies/Enemy.h"

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/log/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/random/Random.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Object.h"
#include "game/core/Comfort.h"
#include "game/core/EventSystem.h"
#include "game/core/Stats.h"
#include "game/effects/Blood.h"
#include "game/enemies/EnemyLabel.h"
#include "game/enemies/HandGrip.h"
#include "game/finishing/FinishingSystem.h"
#include "game/sound/SoundHelper.h"
#include "game/sound/SoundManager.h"

using enemy_label::kLabelName;
using ink::Collider;
using ink::Object;
using ink::Vec2;
using ink::Vec3;

void Enemy::Destroy(Vec3 direction) {
    // Removal of the component waits for the end of the frame; a second
    // death in the meantime (a fall and a blow together) must not count.
    if (dead_) return;
    die(direction, false);
    removeOwnComponents();
}

void Enemy::die(Vec3 direction, bool fullExp) {
    dead_ = true;
    dieIntoRagdoll(direction);
    dropWornShapes();

    if (ink::Animator* a = m_Anim.get()) object().removeComponent(*a);
    m_Anim.reset();
    AttachToHip();
    for (auto& c : mainColliders)
        if (Collider* col = c.get()) col->setEnabled(false);
    restWhenStill();

    Stats* st = stat.get();
    int exp = 0;
    if (st) exp = fullExp ? st->MaxExpPoint : ink::random().range(st->MinExpPoint, st->MaxExpPoint);
    const int coins = st ? st->coins : 0;
    EventSystem::TriggerEvent<EnemyDestroyedEventData>(EventKey::EnemyDestroyed, EnemyDestroyedEventData(exp, coins));
    EventSystem::TriggerEvent(EventKey::EnemyDestroyed);

    if (soul) PoolObjects::Spawn(soul, transform().position(), ink::random().range(0.0f, 0.5f));
    letGo();
}

void Enemy::dieIntoRagdoll(Vec3 direction) {
    if (SoundManager* sm = SoundManager::instance.get())
        if (SoundHelper* sh = SoundHelper::Instance()) sm->RandomEffect(sh->EnemyScream);

    if (BodyHolder* pull = dedpull.get())
        pull->GetBody(&object());
    else
        ink::log::info("Нет PullOfDeath для " + object().name());

    direcionX = 0;
    ragdollFromHip(direction);
}

void Enemy::letGo() {
    // A stunned enemy that dies leaves the list, or its dead entry would
    // hold one of the five places until the next finishing move.
    if (isStunned) {
        // The stun routine is stopped in the middle of its wait, so its own clean-up never runs;
        // the two calls below do that work instead.
        stopRoutine(stunCorout_);
        FinishingSystem::RemoveStunned(this);
        hideStunLabel();
    }
    stopAllRoutines();
}

void Enemy::removeOwnComponents() {
    if (Stats* st = stat.get()) object().removeComponent(*st);
    object().removeComponent(*this);
}

// The ending for a death that does not go through die, as in NewEnemy::Destroy.
void Enemy::leaveTheScene() {
    letGo();
    removeOwnComponents();
}

// Frees the hip without pushing it, then pushes the bones up to three levels below it. A child
// without a Body is skipped together with everything under it, so a bodiless object in the chain
// keeps the bones beneath it from being freed here.
void Enemy::ragdollFromHip(Vec3 direction) {
    if (Object* h = hip.get()) {
        if (ink::Body* hb = h->get<ink::Body>()) hb->setSimulated(true);
        for (std::size_t i = 0; i < h->childCount(); ++i) {
            Object* c = h->child(i);
            if (!c->get<ink::Body>()) continue;
            RagdollEnabled(*c, direction);
            for (std::size_t j = 0; j < c->childCount(); ++j) {
                Object* g = c->child(j);
                if (!g->get<ink::Body>()) continue;
                RagdollEnabled(*g, direction);
                for (std::size_t k = 0; k < g->childCount(); ++k) {
                    Object* hh = g->child(k);
                    if (!hh->get<ink::Body>()) continue;
                    RagdollEnabled(*hh, direction);
                }
            }
        }
    }
}

void Enemy::DestroyFromFinishing(DirectionRagdoll dirType) {
    // The move held the figure kinematic to follow its clip; the ragdoll
    // needs it free again.
    if (ink::Body* root = body_.get()) root->setBodyType(ink::BodyType::Dynamic);
    for (auto& ref : collidersPart)
        if (Collider* c = ref.get())
            if (ink::Body* b = c->attachedBody()) b->setBodyType(ink::BodyType::Dynamic);
    switch (dirType) {
    case DirectionRagdoll::Up: Destroy({0, 15, 0}); break;
    case DirectionRagdoll::Left: Destroy({-15, 0, 0}); break;
    case DirectionRagdoll::Right: Destroy({15, 0, 0}); break;
    default: Destroy({}); break;
    }
}

// Pushes one bone and sets it simulated. Each bone rolls its own numbers, so the limbs scatter
// instead of moving as one block.
void Enemy::RagdollEnabled(Object& part, Vec3 directionForce) {
    ink::Random& rnd = ink::random();
    Vec2 f;
    ink::ForceMode mode;
    if (directionForce == Vec3{}) {
        // The last known playerPos stands in when there is no player object.
        const Vec3 from = player ? player->transform().position() : playerPos;
        const Vec3 d = (transform().position() - from).normalized();
        const int t = rnd.range(30, 49);
        const int u = rnd.range(15, 37);
        // With d.x = 1, t = 40 and u = 20 the force is (400, 200). The vertical part ignores d.y,
        // so the push is upward even when the player stands higher.
        f = {d.x * 10.0f * static_cast<float>(t), 10.0f * static_cast<float>(u)};
        mode = ink::ForceMode::Force;
    } else {
        const int a = rnd.range(-15, 14);
        const int b = rnd.range(-15, 14);
        // The spread is as large as the throw itself: a Left throw of -15 ends between -30 and -1,
        // so it keeps its side.
        f = {directionForce.x + static_cast<float>(a), directionForce.y + static_cast<float>(b)};
        mode = ink::ForceMode::Impulse;
    }
    ink::Body* body = part.get<ink::Body>();
    if (!body) return;
    body->addForce(f, mode);
    body->setSimulated(true);
    body->addForce(f, ink::ForceMode::Force);

    // Only bones tagged DETACHABLE can come off, and only on a roll of 6 or more.
    if (part.compareTag("DETACHABLE") && rnd.range(0, 9) >= 6) {
        if (rnd.range(0, 9) <= 7) Blood::Spawn(&part, part.transform().position(), 0, BloodType::Flows);
        // Checked after the blood, so with severing turned off a limb may still bleed but stays
        // attached.
        if (!Comfort::LimbsSevered()) return;
        if (ink::HingeJoint* hinge = part.get<ink::HingeJoint>()) part.removeComponent(*hinge);
        // Off the body: the figure stops joining it back to its parent.
        if (!part.get<ink::DetachedBone>()) markCut(part);
    }
}

namespace {
// The spare of that kind attached to `o`, or a new one added.
template <class T>
T* attachSpare(Object& o, std::vector<std::unique_ptr<ink::Component>>& spares) {
    for (auto it = spares.rbegin(); it != spares.rend(); ++it)
        if (dynamic_cast<T*>(it->get())) {
            std::unique_ptr<ink::Component> c = std::move(*it);
            spares.erase(std::next(it).base());
            T* typed = static_cast<T*>(c.get());
            o.attach(std::move(c));
            return typed;
        }
    return &o.add<T>();
}
}  // namespace

void Enemy::dropWornShapes() {
    // As the rig's limbs: light, falling fast, settling within a second.
    constexpr float kMass = 0.4f, kGravityScale = 8, kLinearDamping = 0.3f, kAngularDamping = 2;
    const Object* h = hip.get();
    if (!h) return;
    std::vector<Object*>& worn = spareCuts_.worn;
    worn.clear();
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        Object* child = object().child(i);
        const ink::ShapeRenderer* r = child->get<ink::ShapeRenderer>();
        if (r && child->activeSelf() && !child->get<ink::Body>() && r->color.a > 0) worn.push_back(child);
    }
    std::vector<Collider*>& old = spareCuts_.colliders;
    for (Object* w : worn) {
        const ink::ShapeRenderer* r = w->get<ink::ShapeRenderer>();
        // It lies by the shape it is drawn with; what it was hit by goes.
        old.clear();
        w->getAll<Collider>(old);
        for (Collider* c : old) c->setEnabled(false);
        w->setLayer(h->layer());
        // Fallen, it is the body's to move: a grip still putting it back in
        // the dead hand every frame would drag it through the arm and keep
        // the whole heap it lies on awake.
        if (HandGrip* grip = w->get<HandGrip>()) w->removeComponent(*grip);
        // Made ahead where the copy was (roomForWornShapes), or now.
        if (r->shape == ink::ShapeRenderer::Shape::Circle) {
            ink::CircleCollider* c = attachSpare<ink::CircleCollider>(*w, spareCuts_.circles);
            c->setRadius(r->size.x * 0.5f);
            c->setOffset(r->offset);
        } else {
            ink::BoxCollider* c = attachSpare<ink::BoxCollider>(*w, spareCuts_.boxes);
            c->setSize(r->size);
            c->setOffset(r->offset);
        }
        auto& b = *attachSpare<ink::Body>(*w, spareCuts_.bodies);
        b.setMass(kMass);
        b.setGravityScale(kGravityScale);
        b.setLinearDamping(kLinearDamping);
        b.setAngularDamping(kAngularDamping);
    }
    worn.clear();
    old.clear();
}

void Enemy::restWhenStill() {
    // Limbs fall at eight times the world's gravity: at rest on a heap they
    // still tremble by a few centimetres a second, which the world's own
    // rule for sleep never lets pass.
    constexpr float kRestingSpeed = 0.08f, kRestingTurn = 10;
    restWhenStill(object(), kRestingSpeed, kRestingTurn);
}

void Enemy::restWhenStill(Object& part, float metresPerSecond, float degreesPerSecond) {
    if (ink::Body* b = part.get<ink::Body>()) b->setRestingSpeed(metresPerSecond, degreesPerSecond);
    for (std::size_t i = 0; i < part.childCount(); ++i)
        restWhenStill(*part.child(i), metresPerSecond, degreesPerSecond);
}

void Enemy::AttachToHip() {
    ink::FixedJoint* joint = fixedJoint.get();
    Object* h = hip.get();
    if (!joint || !h) return;
    joint->setConnectedBody(h->get<ink::Body>());
    joint->setEnabled(true);
    // A live figure's root cannot turn, so that it stands on its box; a
    // dead one's turns with the hip it is joined to. Held upright it would
    // hold the hip upright through the joint, and a heap of bodies standing
    // on their hips creeps and never comes to rest.
    if (ink::Body* b = body_.get()) b->setConstraints(ink::BodyConstraints::None);
}
