#include "game/bosses/BossShild.h"

#include <vector>

#include "engine/content/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Scene.h"
#include "game/bosses/BossEnemy.h"
#include "game/weapons/ColdWeapon.h"

namespace {
// How long a blocked blow pins the boss, in game seconds.
constexpr float kPinTime = 0.3f;
// The box around the shield where the player's blade throws sparks.
constexpr ink::Vec2 kSparkBox{2, 5};
constexpr float kSparkBoxAngle = 180;
// Sparks are a burst: their copy goes once the burst has died out.
constexpr float kSparksLife = 1.5f;
}  // namespace

INK_COMPONENT(BossShild) {
    c.field("pipka", &BossShild::pipka);
    c.field("Boss", &BossShild::Boss);
    c.field("sparks", &BossShild::sparks);
}

void BossShild::onCreate() {
    ShildColl = object().get<ink::Collider>();
    if (ink::Object* p = pipka.get()) p->setActive(false);
}

void BossShild::onAreaEnter(ink::Collider& other) {
    const ink::Object& weapon = other.object();
    if (!weapon.compareTag("weapon")) return;
    ink::Object* boss = Boss.get();
    if (!boss) return;
    const BossEnemy* be = boss->get<BossEnemy>();
    // A dead boss is a ragdoll: pinning it would hang it in the air.
    if (!be || be->Sdoh) return;
    const float wx = weapon.transform().position().x;
    const float sx = transform().position().x;
    const bool front = be->facingRight ? wx > sx : wx <= sx;
    if (!front) return;
    // Only a boss on its feet is pinned: one held for a finishing move keeps
    // the hold the move gave it.
    ink::Body* b = boss->get<ink::Body>();
    if (!b || b->bodyType() != ink::BodyType::Dynamic) return;
    b->setBodyType(ink::BodyType::Static);
    SpawnSparks();
    if (ink::Object* p = pipka.get()) p->setActive(true);
    startRoutine(Pipkaoff());
}

void BossShild::SpawnSparks() {
    std::vector<ink::Collider*> found;
    ink::PhysicsWorld::get().overlapBox(transform().position().xy(), kSparkBox, kSparkBoxAngle, found,
                                        {ink::LayerMask::all(), true});
    bool blade = false;
    for (const ink::Collider* c : found) blade = blade || c->object().get<ColdWeapon>() != nullptr;
    if (!blade || !sparks) return;
    const ink::Collider* own = ShildColl.get();
    const ink::Vec3 at = own ? own->object().transform().position() : transform().position();
    ink::Object& copy = scene()->instantiate(*sparks, {at.x, at.y, 0}, {}, &object());
    scene()->destroy(copy, kSparksLife);
}

ink::Routine BossShild::Pipkaoff() {
    co_await ink::WaitGame{kPinTime};
    ink::Object* boss = Boss.get();
    ink::Body* b = boss ? boss->get<ink::Body>() : nullptr;
    if (!b) co_return;
    if (ink::Object* p = pipka.get()) p->setActive(false);
    // Let go only of our own pin: a finishing move that began meanwhile
    // made the body kinematic, and a dynamic root would be dragged along
    // by its kinematic limbs, out of the close-up and across the map.
    if (b->bodyType() == ink::BodyType::Static) b->setBodyType(ink::BodyType::Dynamic);
}
