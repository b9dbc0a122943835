#include "game/enemies/Enemy.h"
#include "game/enemies/RankLook.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joints.h"
#include "engine/platform/Input.h"
#include "engine/random/Random.h"
#include "engine/render/Drawable.h"
#include "engine/render/Shapes.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "game/core/EventSystem.h"
#include "game/core/FightState.h"
#include "game/core/LevelState.h"
#include "game/core/Stats.h"
#include "game/effects/Blood.h"
#include "game/effects/HitFeedback.h"
#include "game/enemies/EnemyLabel.h"
#include "game/finishing/FinishingSystem.h"
#include "game/weapons/DamageHelper.h"
#include "game/weapons/Weapon.h"

using enemy_label::kLabelName;
using ink::Collider;
using ink::Object;
using ink::Vec2;
using ink::Vec3;

// Templates live in the engine's library, which a new engine replaces.

namespace {
constexpr int kKillZoneLayer = 19;
constexpr int kEnemyLayer = 12;
constexpr int kFinishingLayer = 15;
// Below this the enemy has fallen out of the level.
constexpr float kFallLimit = -20;

// By registered name, derived classes included: the bosses and the melee
// weapon are told apart without this file knowing their classes.
bool carriesComponentNamed(const Object& o, std::string_view name) {
    for (const auto& c : o.components())
        for (const ink::ComponentInfo* info = c->info(); info; info = info->base())
            if (info->name == name) return true;
    return false;
}
}  // namespace

INK_COMPONENT(Enemy) {
    c.field("Eye", &Enemy::Eye);
    c.field("ranked", &Enemy::ranked);
    c.field("speed", &Enemy::speed);
    c.field("animationSpeed", &Enemy::animationSpeed);
    c.field("m_WhatIsGround", &Enemy::m_WhatIsGround);
    c.field("m_GroundCheck", &Enemy::m_GroundCheck);
    c.field("facingRight", &Enemy::facingRight);
    c.field("distanceToAttack", &Enemy::distanceToAttack);
    c.field("timeStun", &Enemy::timeStun);
    c.field("hip", &Enemy::hip);
    c.field("meshes", &Enemy::meshes);
    c.field("collidersPart", &Enemy::collidersPart);
    c.field("randomhp", &Enemy::randomhp);
    c.field("HpMultipler", &Enemy::HpMultipler).range(1, 1000);
    // Copied when the enemy dies or is stunned, in the middle of play.
    c.check([](Enemy& e, ink::LoadContext& ctx) {
        // An enemy that starts with no health would be dead before it fights.
        if (const Stats* s = e.object().get<Stats>(); s && !(s->healtPoint > 0))
            ctx.fail("Stats.healtPoint", "an enemy needs health above 0");
        ink::requireTemplate("Soul", ctx);
        ink::requireTemplate("Stunned Label", ctx);
    });
    c.op("Attack", &Enemy::Attack);
    c.op("Sleep", &Enemy::Sleep);
    c.op("WakeUp", &Enemy::WakeUp);
    c.op("SpawnBlood", &Enemy::SpawnBlood);
    c.op("DestroyFromFinishing", &Enemy::DestroyFromFinishing);
    c.op("ReturnOriginLayer", &Enemy::ReturnOriginLayer);
    c.op("MoveToFinishingLayer", &Enemy::MoveToFinishingLayer);
    c.op("Flip", &Enemy::Flip);
    // An enemy copied in the frame it died comes up dead, and stays deaf.
    constexpr auto alive = [](const Enemy& e) { return !e.isDead(); };
    listen(c, EventKey::PlayerDestroy, &Enemy::OnPlayerDestroy, alive);
    listen(c, EventKey::GameOver, &Enemy::GameOver, alive);
    listen(c, EventKey::LevelCompleted, &Enemy::LevelEnd, alive);
}

namespace {
// Blood a blow leaves on the body, taken under it from the pool: as many as
// can land within a blood's life, so the first blows of a fight do not grow
// the list of children.
constexpr std::size_t kBloodOnBody = 8;

// A limb a death may cut off carries one flow of blood under it and is
// given its cut mark.
void roomForCut(ink::Object& o, std::vector<std::unique_ptr<ink::Component>>* marks) {
    if (o.compareTag("DETACHABLE")) {
        o.reserveChildren(o.childCount() + 1);
        if (marks) {
            o.reserveComponents(o.components().size() + 1);
            const ink::ComponentRegistry& registry = ink::ComponentRegistry::get();
            if (const ink::ComponentInfo* info = registry.find(typeid(ink::DetachedBone)))
                marks->push_back(registry.create(*info));
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) roomForCut(*o.child(i), marks);
}
}  // namespace

bool Enemy::partsPrepared() const {
    const ink::FixedJoint* joint = fixedJoint.get();
    return joint && &joint->object() == &object();
}

void Enemy::prepareParts(bool ahead) {
    std::vector<Collider*> own;
    object().getAll<Collider>(own);
    mainColliders.assign(own.begin(), own.end());
    // Off until the death joins the body to the hip.
    auto& joint = object().add<ink::FixedJoint>();
    joint.setEnabled(false);
    fixedJoint = &joint;
    applyRankLook(*this);
    // A stunned figure is struck fast, and each blow hangs a blood on it
    // for three seconds: the strong kinds carry ten at once.
    object().reserveChildren(object().childCount() + 2 * kBloodOnBody);
    // A hit's blood and splash go under the part struck, and a long fight
    // piles several on one part before the first return to the pool.
    for (auto& ref : collidersPart)
        if (Collider* part = ref.get()) part->object().reserveChildren(part->object().childCount() + kBloodOnBody);
    // Marks made at creation would only move the work from the death to the
    // spawn, both in the middle of play.
    roomForCut(object(), ahead ? &spareCuts_.marks : nullptr);
    if (ahead) roomForWornShapes();
    // A finishing move swaps its own controller in on the enemy's animator.
    if (!m_Anim) m_Anim = object().get<ink::Animator>();
    FinishingSystem::MakeRoomForMoves(*this);
    keepStunLabelsWarm();
}

void Enemy::roomForWornShapes() {
    // The shapes a death lets fall (dropWornShapes) get their parts now.
    const ink::ComponentRegistry& registry = ink::ComponentRegistry::get();
    const ink::ComponentInfo* circle = registry.find(typeid(ink::CircleCollider));
    const ink::ComponentInfo* box = registry.find(typeid(ink::BoxCollider));
    const ink::ComponentInfo* body = registry.find(typeid(ink::Body));
    if (!circle || !box || !body) return;
    std::size_t shapes = 0;
    for (std::size_t i = 0; i < object().childCount(); ++i) {
        Object* child = object().child(i);
        const ink::ShapeRenderer* r = child->get<ink::ShapeRenderer>();
        if (!r || child->get<ink::Body>()) continue;
        ++shapes;
        child->reserveComponents(child->components().size() + 2);
        auto& list = r->shape == ink::ShapeRenderer::Shape::Circle ? spareCuts_.circles : spareCuts_.boxes;
        list.push_back(registry.create(r->shape == ink::ShapeRenderer::Shape::Circle ? *circle : *box));
        spareCuts_.bodies.push_back(registry.create(*body));
    }
    spareCuts_.worn.reserve(shapes);
    spareCuts_.colliders.reserve(8);
}

void Enemy::keepStunLabelsWarm() {
    // At most five are stunned at a time; a label given back returns at the
    // end of its frame, so one more covers a stun in that frame.
    constexpr int kWarmLabels = 6;
    ink::Engine* engine = ink::Engine::currentOrNull();
    if (!engine || stunLabelsWarm) return;
    if (!stunedLabel) stunedLabel = engine->library().load<ink::Template>("Stunned Label");
    if (ink::Template* t = stunedLabel) engine->scene().keepWarm(*t, kWarmLabels);
    stunLabelsWarm = true;
}

void Enemy::onWarm() { prepareParts(true); }

void Enemy::markCut(Object& part) {
    auto& marks = spareCuts_.marks;
    if (marks.empty()) {
        part.add<ink::DetachedBone>();
        return;
    }
    std::unique_ptr<ink::Component> mark = std::move(marks.back());
    marks.pop_back();
    part.attach(std::move(mark));
}

void Enemy::onCreate() {
    (void)ink::session().part<ProgramPart>();  // its room is made now, not at the first hit
    const Vec3 s = transform().localScale();
    vecRight = {-s.x, s.y, s.z};
    vecLeft = s;

    ink::Scene* sc = scene();
    if (Object* pull = sc->find("PullOfDeath")) {
        pullOfDeath = pull;
        dedpull = pull->get<BodyHolder>();
    }
    player = sc->findWithTag("Player");

    stat = object().get<Stats>();
    m_Anim = object().get<ink::Animator>();
    body_ = object().get<ink::Body>();
    // A copy made ahead has its parts already (onWarm); the joint still
    // takes its rest pose here, from the pose the enemy is created in.
    if (partsPrepared()) {
        fixedJoint->setEnabled(true);
        fixedJoint->setEnabled(false);
    } else {
        prepareParts(false);
    }

    randomCoefficient = ink::random().range(1.0f, 1.2f);

    ink::Library& lib = sc->engine().library();
    if (!soul) soul = lib.load<ink::Template>("Soul");
    if (!stunedLabel) stunedLabel = lib.load<ink::Template>("Stunned Label");
}

void Enemy::onActivate() {
    if (dead_) return;
    startDetector();
}

void Enemy::onDeactivate() { stopAllRoutines(); }

void Enemy::onFirstRun() {
    if (dead_) return;
    Increeser();
    if (Stats* st = stat.get()) StartHp = st->healtPoint;
    Eating(false);
}

void Enemy::Increeser() {
    Stats* st = stat.get();
    if (!st) return;
    const float m = static_cast<float>(LevelState::location());
    const float g = FightState::scene().globalPower;
    if (randomhp) {
        const int k = ink::random().range(1, HpMultipler);
        st->healtPoint = st->healtPoint * (static_cast<float>(k) * m);
    } else {
        st->healtPoint = st->healtPoint * m;
    }
    st->damage = st->damage * m;
    st->healtPoint = st->healtPoint * (g * 0.7f);
    st->damage = st->damage * g;
}

void Enemy::onPhysicsStep() {
    if (dead_) return;
    // Once the level has ended, won or lost, the fight is over: whoever is
    // left stands down, and stays down when a finishing move that ended
    // meanwhile wakes everyone.
    if (!asleep_ && LevelState::ending() != LevelOutcome::Running) Sleep();
    if (Object* p = player.get()) playerPos = p->transform().position();
    animationSpeed = std::clamp(animationSpeed, 0.0f, 10.0f);
    Move(direcionX);
    // A body at rest falls asleep, and the world then skips its contacts
    // with a sleeping player's blade: an enemy standing in its stance could
    // not be cut. A live enemy therefore never sleeps.
    if (ink::Body* b = body_.get()) b->wakeUp();
}

void Enemy::Move(float move) {
    if (ink::Animator* a = m_Anim.get()) a->setFloat("Speed", std::fabs(move));
    if ((move > 0 && !facingRight) || (move < 0 && facingRight)) Flip();
    const float dt = ink::clock().deltaTime();
    transform().translate({speed * move * randomCoefficient * dt, 0, 0});
}

void Enemy::Flip() {
    const bool wasRight = facingRight;
    facingRight = !facingRight;
    transform().setLocalScale(wasRight ? vecRight : vecLeft);
}

bool Enemy::isPlayerObject(const Object& o) const { return o.compareTag("Player"); }

void Enemy::startDetector() {
    playerDetectorCorout = startRoutine(PlayerDetector());
    detectorEverStarted_ = true;
}

ink::Routine Enemy::PlayerDetector() {
    delayDetect = ink::random().range(0.6f, 2.0f);
    co_await ink::WaitReal{delayDetect};
    for (;;) {
        if (transform().position().y < kFallLimit) {
            Destroy({});
            co_return;
        }
        delayDetect = ink::random().range(0.1f, 2.0f);
        if (!isStunned) {
            const float x = transform().position().x;
            if (playerPos.x < x)
                direcionX = animationSpeed / -10.0f;
            else if (playerPos.x > x)
                direcionX = animationSpeed / 10.0f;
        }
        co_await ink::WaitReal{delayDetect};
    }
}

// A sleeping or stunned enemy ignores the player in reach: its stance would
// otherwise restart the detector and it would go on striking.
void Enemy::onAreaStay(Collider& other) {
    if (dead_ || asleep_ || isStunned || !isPlayerObject(other.object())) return;
    const Vec3 pos = transform().position();
    const float d = (playerPos - pos).length();
    Eating(d < distanceToAttack);
}

void Enemy::onAreaExit(Collider& other) {
    if (dead_ || !isPlayerObject(other.object())) return;
    Eating(false);
}

void Enemy::Eating(bool eat) {
    ink::Animator* a = m_Anim.get();
    if (!a) return;
    a->setBool("Eating", eat);
    if (eat) {
        stopRoutine(playerDetectorCorout);
        direcionX = 0;
        startDetector();
    }
}

void Enemy::Attack() {
    if (dead_ || asleep_ || isStunned) return;
    Stats* st = stat.get();
    if (!st) return;
    EventSystem::TriggerEvent<float>(EventKey::DamageOnPlayer, st->damage);
}

void Enemy::Damage(float value) {
    direcionX = 0;
    const Vec3 from = player ? player->transform().position() : playerPos;
    const Vec3 d = (transform().position() - from).normalized();
    const int n = ink::random().range(25, 38);
    if (ink::Body* b = body_.get())
        b->addForce(Vec2{d.x, d.y} * (b->mass() * static_cast<float>(n)), ink::ForceMode::Impulse);
    // The flinch is the content's choice: only controllers that have it, and
    // never in the attack stance, where it would cut the blow under way and
    // a player who keeps striking would never be struck back.
    if (ink::Animator* a = m_Anim.get(); a && a->hasParameter("Hit") && !a->getBool("Eating")) a->setTrigger("Hit");
    if (Stats* st = stat.get()) st->OnDamage(value);
}

void Enemy::onCollisionEnter(const ink::Collision& collision) {
    if (dead_ || !collision.object) return;
    Object& other = *collision.object;
    if (other.compareTag("weapon") && !DamageHelper::IsDamaged(this)) {
        if (fightIsOver()) return;
        const Vec3 p = collision.contactCount > 0 ? Vec3(collision.contacts[collision.contactCount - 1].point)
                                                  : transform().position();
        TakeWeaponHit(other, p);
        return;
    }
    if (other.layer() == kKillZoneLayer && diesInKillZone()) Destroy({});
}

// Once the level has ended the enemies left have stood down, and a blow
// (the player's blade swinging on, a spell still burning) lands on no one:
// what the result panel counted and the store kept is the level's last word.
bool Enemy::fightIsOver() { return LevelState::ending() != LevelOutcome::Running; }

bool Enemy::diesInKillZone() const { return !carriesComponentNamed(object(), "Boss"); }

// A blade made a trigger (so that it never shoves the figures it cuts)
// reports an area instead of a collision; it hits all the same, where the
// blade is, but only on the body: the reach area is wider than the body,
// and a blade entering it has not touched anyone. The kill zone, a trigger
// area too, kills on the same terms as a solid one.
void Enemy::onAreaEnter(Collider& other) {
    if (dead_ || !touchesBody(other)) return;
    if (other.object().layer() == kKillZoneLayer) {
        if (diesInKillZone()) Destroy({});
        return;
    }
    if (!other.isTrigger() || !other.object().compareTag("weapon")) return;
    if (DamageHelper::IsDamaged(this) || fightIsOver()) return;
    TakeWeaponHit(other.object(), Vec3(other.worldCenter()));
}

bool Enemy::touchesBody(const Collider& other) const {
    ink::PhysicsWorld* world = ink::PhysicsWorld::find();
    if (!world) return false;
    for (const auto& ref : mainColliders)
        if (const Collider* own = ref.get(); own && !own->isTrigger() && world->touching(*own, other)) return true;
    return false;
}

void Enemy::TakeWeaponHit(Object& other, Vec3 p) {
    if (!isStunned) {
        DamageHelper::AddDamaged(this);
        showHit(p);
        // A weapon's second collider (a spell's edge) sits on a child of the
        // object that carries the Weapon.
        Weapon* w = other.getInParent<Weapon>();
        if (w) Damage(w->damage);
        // The killing blow never stuns.
        Stats* st = stat.get();
        if (!dead_ && st && !healthIsGone(st->healtPoint) && w && w->stunningAttack &&
            FinishingSystem::GetCountStunned() <= 4)
            StartStun();
    }
    if (isStunned && carriesComponentNamed(other, "ColdWeapon")) FinishingSystem::FinishHim(this);
}

void Enemy::showHit(Vec3 p) {
    PoolObjects::Spawn(Poolable::SplashHitWave, p, 1);
    PoolObjects::Spawn(GetRandomSplah(), p, 5);
    Blood::Spawn(&object(), p);
    HitFeedback::Flash(object());
    HitFeedback::Splat(p);
}

void Enemy::StartStun() {
    if (isStunned || dead_) return;
    stunCorout_ = startRoutine(Stun());
}

ink::Routine Enemy::Stun() {
    isStunned = true;
    Sleep();
    showStunLabel();
    FinishingSystem::AddStunned(this);
    co_await ink::WaitGame{timeStun};
    WakeUp();
    FinishingSystem::RemoveStunned(this);
    hideStunLabel();
    isStunned = false;
}

void Enemy::showStunLabel() {
    if (!stunedLabel) return;
    Object& label = scene()->instantiate(*stunedLabel, &object(), true);
    label.transform().setLocalPosition({0, 0, -1});
    label_ = &label;
}

void Enemy::hideStunLabel() {
    // The stars go back to the scene's warm copies for the next stun.
    Object* label = label_.get();
    ink::Template* t = stunedLabel;
    if (label && t)
        scene()->recycle(*label, t->root());
    else if (label)
        scene()->destroy(*label);
    label_.reset();
}

void Enemy::CancelStun() {
    stopRoutine(stunCorout_);
    isStunned = false;
    if (label_)
        hideStunLabel();
    else if (Object* label = object().findChild(kLabelName))
        scene()->destroy(*label);
}

void Enemy::Sleep() {
    if (!stopRoutine(playerDetectorCorout) && !detectorEverStarted_) ink::log::info("Карутина не запущена");
    asleep_ = true;
    direcionX = 0;
    Move(0);
    if (Object* eye = Eye.get()) eye->setActive(false);
    if (ink::Animator* a = m_Anim.get()) a->setBool("Eating", false);
}

void Enemy::WakeUp() {
    if (dead_) return;
    asleep_ = false;
    if (Object* eye = Eye.get()) eye->setActive(true);
    // One detector at a time: a second would keep steering after the next
    // Sleep stopped the first.
    if (detectorEverStarted_) {
        stopRoutine(playerDetectorCorout);
        startDetector();
    }
}

void Enemy::LevelEnd() {}

void Enemy::OnPlayerDestroy() { Sleep(); }
void Enemy::GameOver() { Sleep(); }

void Enemy::onFrame() {
    if (dead_ || !scene()->engine().config().dev) return;
    if (ink::Input::keyDown(ink::Key::K)) {
        stopRoutine(playerDetectorCorout);
        direcionX = 0;
        Move(0);
    }
    if (ink::Input::keyDown(ink::Key::Q)) {
        if (Object* eye = Eye.get()) eye->setActive(true);
        stopRoutine(playerDetectorCorout);
        startDetector();
    }
}

void Enemy::SpawnBlood(float angleZ) {
    // Summed in the order found, as the parts' places were before.
    float sx = 0, sy = 0;
    int touching = 0;
    Object* w = nullptr;
    std::vector<Collider*>& found = ink::session().part<ProgramPart>().bloodQueries;
    auto& world = ink::PhysicsWorld::get();
    for (auto& ref : collidersPart) {
        Collider* c = ref.get();
        if (!c) continue;
        const Vec2 cp = c->object().transform().position().xy();
        found.clear();
        world.overlapCircle(cp, 1.1f, found, {ink::LayerMask::all(), true});
        for (Collider* k : found)
            if (carriesComponentNamed(k->object(), "ColdWeapon")) {
                sx += cp.x;
                sy += cp.y;
                ++touching;
                w = &k->object();
            }
    }
    if (touching == 0) return;
    const Vec3 p{sx / static_cast<float>(touching), sy / static_cast<float>(touching), 0};

    Object* parent = nullptr;
    found.clear();
    world.overlapCircle(p.xy(), 0.3f, found, {ink::LayerMask::all(), true});
    for (Collider* k : found)
        for (auto& ref : collidersPart)
            if (ref.get() == k) parent = &k->object();

    const float s = (transform().position().x - w->transform().position().x) >= 0 ? 1.0f : -1.0f;
    Blood::Spawn(parent, p, s * angleZ, BloodType::Burst);
    HitFeedback::Splat(p);
    PoolObjects::Spawn(GetRandomSplah(), parent, p, 5);
}

void Enemy::holdForMove() {
    // The parts take part in the world again, so that the blade touching
    // them can be found where the blood goes; kinematic, so the clip and not
    // gravity moves them until the victim dies.
    // The root too: a dynamic root jointed to kinematic parts would be
    // dragged after them, and carry them along, across the map.
    if (ink::Body* root = object().get<ink::Body>()) root->setBodyType(ink::BodyType::Kinematic);
    for (auto& ref : collidersPart)
        if (ink::Collider* c = ref.get())
            if (ink::Body* b = c->attachedBody()) {
                b->setBodyType(ink::BodyType::Kinematic);
                b->setSimulated(true);
            }
}

ink::Animator* Enemy::moveAnimator() const { return m_Anim.get(); }

ink::Object* Enemy::framedBody() const { return hip.get(); }

void Enemy::MoveToFinishingLayer() {
    // A figure without separate finishing meshes is drawn by the overlay
    // itself, or the victim would vanish for the length of the move.
    if (meshes.empty()) {
        object().setLayer(kFinishingLayer);
        return;
    }
    for (auto& m : meshes)
        if (Object* o = m.get()) {
            o->setLayer(kFinishingLayer);
            o->setActive(true);
        }
    if (auto* d = object().get<ink::Drawable>()) d->setEnabled(false);
}

void Enemy::ReturnOriginLayer() {
    for (auto& m : meshes)
        if (Object* o = m.get()) {
            o->setLayer(kEnemyLayer);
            o->setActive(false);
        }
    object().setLayer(kEnemyLayer);
    if (auto* d = object().get<ink::Drawable>()) d->setEnabled(true);
}

Wrag Enemy::GetEnemyType() const {
    static constexpr std::string_view kClone = "(Clone)";
    // Worked on a copy on the stack: a finishing move asks in the middle of
    // a fight. Names past its size take the heap.
    char room[128];
    std::string long_;
    const std::string& own = object().name();
    std::size_t size = own.size();
    char* text = room;
    if (size > sizeof room) {
        long_ = own;
        text = long_.data();
    } else {
        std::memcpy(room, own.data(), size);
    }
    for (;;) {
        const std::size_t at = std::string_view(text, size).find(kClone);
        if (at == std::string_view::npos) break;
        std::memmove(text + at, text + at + kClone.size(), size - at - kClone.size());
        size -= kClone.size();
    }
    const std::string_view name(text, size);
    for (int i = 0; i < kWragCount; ++i) {
        const auto kind = static_cast<Wrag>(i);
        if (name.find(ink::EnumNames<Wrag>::names[i]) != std::string::npos) return kind;
    }
    return Wrag::Enemy1;
}

Poolable Enemy::GetRandomSplah() { return static_cast<Poolable>(ink::random().range(0, 4)); }
