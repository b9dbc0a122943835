#include "game/player/Player.h"

#include <cmath>

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/Template.h"
#include "engine/random/Random.h"
#include "game/core/EventSystem.h"
#include "game/effects/SpecialEffect3.h"
#include "game/finishing/FinishingSystem.h"
#include "game/items/EquipmentPreset.h"
#include "game/core/LevelState.h"
#include "game/levels/UI.h"
#include "game/save/SaveController.h"
#include "game/sound/SoundManager.h"
#include "game/weapons/ColdWeapon.h"
#include "game/weapons/DamageHelper.h"
#include "engine/log/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/player/PlayerInput.h"
#include "game/core/Stats.h"

using namespace ink;

void Player::onCreate() {
    animator_ = object().get<Animator>();
    body_ = object().get<Body>();
    stats = object().get<Stats>();
    playerInput_ = object().get<PlayerInput>();
    if (!stats) log::error("Player '" + object().path() + "' has no Stats");
    if (Stats* s = stats.get()) {
        SaveController::LoadHP(s->healtPoint);
        SaveController::LoadHealthRegen(s->healthRegen);
        SaveController::LoadArmor(s->armor);
        SaveController::LoadDamageFactor(s->damageFactor);
    }
    if (ColdWeapon* w = currentWeapon.get()) w->GetPlayer = [self = Ref<Player>(this)] { return self.get(); };
    GroundCheck = object().findChild("GroundCheck");
    if (!GroundCheck) log::error("Player '" + object().path() + "' has no child 'GroundCheck'");
    if (Object* o = ink::find("CM vcam1 Noise")) vcamNoise = o->get<VirtualCamera>();
}

void Player::onDeactivate() {
    // The burst's routine stops with the object; its hold on the clock must
    // not outlive it.
    if (slowmoEnabled) NormalTimeScale();
}

void Player::onFirstRun() {
    currentHealthPoints = stats ? stats->healtPoint : 0;
    Effects = object().findChild("Effects");
    if (Animator* a = animator_.get())
        if (RuntimeController* rc = a->runtimeController(); rc && rc->name() != "Custom") animatorName = rc->name();
    startRoutine(StatusMonitor());
    startRoutine(Regeneration());
    weaponSpellHash = Animator::stringToHash("Weapon_Spell");
    Spell1Hash = Animator::stringToHash("Spell2");
    Spell2Hash = Animator::stringToHash("Spell3");
}

void Player::onFrame() {
    groundeded_Action = !isMove;
    Attack();
    developerKeys();
    if (Object* e = Effects.get(); e && e->activeSelf() != Effects_on) e->setActive(Effects_on);
}

const std::string& Player::CurrentClip() const {
    static const std::string kNone;
    // Straight from the graph, so the per-frame combo test builds no lists.
    const Animator* a = animator_.get();
    const RuntimeController* rc = a ? a->runtimeController() : nullptr;
    const AnimatorController* graph = rc ? rc->graph() : nullptr;
    if (!graph) return kNone;
    const int index = graph->findStateByHash(a->currentStateHash());
    if (index < 0) return kNone;
    const AnimatorState& state = graph->states[static_cast<std::size_t>(index)];
    if (state.clips.empty() || !state.clips.front().clip) return kNone;
    const AnimationClip* clip = rc->resolve(state.clips.front().clip);
    return clip ? clip->name() : kNone;
}

bool Player::clipIs(std::string_view suffix) const {
    const std::string& clip = CurrentClip();
    return clip.size() == animatorName.size() + suffix.size() && clip.starts_with(animatorName) &&
           clip.ends_with(suffix);
}

void Player::setBoolIfKnown(std::string_view name, bool value) {
    if (Animator* a = animator_.get(); a && a->hasParameter(name)) a->setBool(name, value);
}

void Player::Attack() {
    hit1 = false;
    if (grounded && !isStun) {
        AirAttack = false;
        if (!attack) {
            hit1 = hit2 = hit3 = false;
        } else if (clipIs("Atack_2")) {
            hit3 = true;
            hit1 = hit2 = false;
        } else if (clipIs("Atack_1")) {
            hit2 = true;
            hit1 = hit3 = false;
        } else {
            hit1 = true;
            hit2 = hit3 = false;
        }
    }
    ForSetParameter();
}

void Player::ForSetParameter() {
    Animator* a = animator_.get();
    if (!a) return;
    a->setBool("h1", hit1);
    a->setBool("h2", hit2);
    a->setBool("h3", hit3);
    a->setBool("AirAttack", AirAttack);
}

void Player::AiraAttack() {
    if (grounded || AirAttack) return;
    Animator* a = animator_.get();
    const float v = a ? a->getFloat("vSpeed") : 0;
    if (!(v > -12 && v < 15)) return;
    Jump();
    AirAttack = true;
}

void Player::SpecialHit(const std::string& hit) {
    Animator* a = animator_.get();
    if (!grounded || !a) return;
    const int current = a->currentStateHash();
    if (current == weaponSpellHash || current == Spell1Hash || current == Spell2Hash) return;
    a->play(hit);
    // The overlay starts the button's cooldown; asked by name so a scene
    // without spell buttons simply has nobody to answer.
    if (UI* ui = UI::instance.get(); ui && ui->info() && ui->info()->op("Coldown"))
        ui->invoke("Coldown", OpArg::ofString(hit));
}

Routine Player::StatusMonitor() {
    for (;;) {
        co_await WaitGame{0.05f};
        iterator += 0.05f;
        Animator* a = animator_.get();
        if (!a) continue;
        if (clipIs("Idle"))
            a->setBool("Idle", true);
        else if (clipIs("Run") && iterator > 1)
            a->setBool("Idle", false);
        if (clipIs("AtackRun")) {
            iterator = 0;
            a->setBool("Idle", true);
        }
    }
}

void Player::Damage(float damage) {
    if (!FinishingSystem::globalEpic) {
        const float a = 0.17f * (stats ? stats->armor : 0);
        currentHealthPoints -= damage - a / (a + 1) * damage;
    }
    if (currentHealthPoints <= 0) EventSystem::TriggerEvent(EventKey::PlayerDestroy);
}

Routine Player::Regeneration() {
    const float r = stats ? stats->healthRegen / 10 : 0;
    for (;;) {
        co_await WaitReal{0.1f};
        Stats* s = stats.get();
        if (!s) continue;
        if (currentHealthPoints + r < s->healtPoint) {
            currentHealthPoints = std::clamp(currentHealthPoints + r, 0.0f, s->healtPoint);
            EventSystem::TriggerEvent<float>(EventKey::RegenHP, -r);
        }
    }
}

void Player::AddHp(float percent) {
    Stats* s = stats.get();
    if (!s) return;
    const float before = currentHealthPoints;
    currentHealthPoints = std::clamp(currentHealthPoints + percent / 100 * s->healtPoint, 0.0f, s->healtPoint);
    EventSystem::TriggerEvent<float>(EventKey::RegenHP, -(currentHealthPoints - before));
}

void Player::PlayerDestroy() {
    // Every hit at zero health raises the death again; the fighter dies once.
    if (dead_) return;
    dead_ = true;
    LevelState::stop();
    if (Animator* a = animator_.get(); a && animatorDeath) a->setController(animatorDeath);
    startRoutine(EndOfLife());
}

Routine Player::EndOfLife() {
    co_await WaitGame{1.5f};
    EventSystem::TriggerEvent<std::string>(EventKey::GameOver, "GAME OVER");
    EventSystem::TriggerEvent(EventKey::GameOver);
}

void Player::OnEnemyDestroy(const EnemyDestroyedEventData& eded) {
    GetExp(eded);
    if (ink::random().range(0, 9) <= 2 && ink::clock().timeScale() > 0.799f && !slowmoEnabled) startRoutine(Slowmo());
}

void Player::GetExp(const EnemyDestroyedEventData& eded) {
    LevelState::addExp(eded.exp);
    LevelState::addCoins(eded.coins);
}

Routine Player::Slowmo() {
    if (SoundManager* sm = SoundManager::instance.get()) sm->SoundSlowmo(0.5f);
    slowmoEnabled = true;
    Clock& c = ink::clock();
    float scale = c.timeScale();
    float step = c.fixedDeltaTime();
    slowRequest_ = c.requestTime(scale, step);
    for (int i = 0; i < 5; ++i) {
        scale /= 1.3f;
        step /= 1.3f;
        c.updateRequest(slowRequest_, scale, step);
        co_await NextFrame{};
    }
    co_await WaitReal{0.58f};
    NormalTimeScale();
}

void Player::NormalTimeScale() {
    if (slowRequest_) {
        ink::clock().releaseRequest(slowRequest_);
        slowRequest_ = 0;
    }
    if (SoundManager* sm = SoundManager::instance.get()) sm->SoundSlowmo(1);
    slowmoEnabled = false;
}

void Player::Stun(float timeStun) { startRoutine(Stunning(timeStun)); }

Routine Player::Stunning(float timeStun) {
    isStun = true;
    setBoolIfKnown("Stun", true);
    if (Object* l = labelStun.get()) l->setActive(true);
    co_await WaitGame{timeStun};
    isStun = false;
    setBoolIfKnown("Stun", false);
    if (Object* l = labelStun.get()) l->setActive(false);
}

void Player::CameraShakeOn(float time) {
    if (VirtualCamera* v = vcamNoise.get()) v->setPriority(11);
    callLater("CameraShakeOff", time);
}

void Player::CameraShakeOff() {
    if (VirtualCamera* v = vcamNoise.get()) v->setPriority(5);
}

void Player::Effect(Template* ps) {
    if (!ps) return;
    SpecialEffect3* fx = SpecialEffect3::Instance();
    if (!fx) return;
    Object* at = object().findChild("EffectPosition");
    fx->Explosion(at ? at->transform().position() : transform().position(), ps);
}

void Player::WeaponAuraEffect(Template* z) {
    SpecialEffect3* fx = SpecialEffect3::Instance();
    Object* sword = ink::find("SwordRed");
    if (!fx || !z) return;
    if (!sword) {
        log::info("Нет объекта SwordRed");
        return;
    }
    fx->Explosion(sword, z);
}

void Player::PlayerAuraEffect(Template* z) {
    SpecialEffect3* fx = SpecialEffect3::Instance();
    Object* hip = object().findPath("Bones/Hip");
    if (!fx || !z || !hip) return;
    fx->Explosion(hip, z);
}

void Player::DamageReset() { DamageHelper::ClearDamaged(); }

// The weapon items carry no sound lists yet, so these have nothing to play;
// the strike clips name their swing sounds themselves meanwhile.
void Player::PlayWeaponSound(float) {}

void Player::PlayWeaponSpellSound() {}

void Player::PlaySondEffectInAnimation(AudioClip* clip) {
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlaySingleInEffectSound(clip, 1);
}

void Player::AbsoluteImmunity(int enabled) {
    for (const auto& c : object().components()) {
        auto* collider = dynamic_cast<Collider*>(c.get());
        if (!collider) continue;
        if (enabled != 0) log::info("Immunity");
        collider->setEnabled(enabled == 0);
    }
}

void Player::ChangeWeaponLayer(int) {}

Body* Player::body() const { return body_.get(); }
Animator* Player::animator() const { return animator_.get(); }

void Player::developerKeys() {
    // Keys that skip play or shove the figure across the level stay out of
    // the shipped game.
    if (!scene()->engine().config().dev) return;
    if (Input::keyDown(Key::P)) log::info("Пауза для отладки (P)");
    if (Input::keyDown(Key::L)) {
        if (Animator* a = animator_.get()) a->applyRootMotion = false;
        if (Body* b = body_.get()) b->addForce({100000, 0}, ForceMode::Impulse);
    }
}

void Player::onPhysicsStep() {
    grounded = false;
    if (Object* probe = GroundCheck.get()) {
        const Vec3 p = probe->transform().position();
        // Into a kept list: the probe runs every step and must not allocate.
        PhysicsWorld::get().overlapCircle(p.xy(), k_GroundedRadius, groundHits_, {whatIsGround, false});
        for (Collider* c : groundHits_) {
            Object& o = c->object();
            if (&o != &object() && !o.compareTag("weapon")) grounded = true;
        }
    }
    if (Animator* a = animator_.get()) {
        a->setBool("Ground", grounded);
        if (Body* b = body_.get()) a->setFloat("vSpeed", b->velocity().y);
    }
    const Vec3 pos = transform().position();
    if (pos.y < -8) {
        transform().setPosition({pos.x, -5, pos.z});
        log::info("Игрок провалился!!!!!!!!!!!");
    }
}

void Player::Move(float speed) {
    if (!grounded && !blockMoveInAir) return;
    if (isMove && !isStun) {
        if (Animator* a = animator_.get()) a->setFloat("Speed", std::fabs(speed));
        transform().translate({maxSpeed * speed * ink::clock().deltaTime(), 0, 0});
    }
    if (flip_on && ((speed > 0 && !FacingRight) || (speed < 0 && FacingRight))) Flip();
}

void Player::Jump(float speedAxisX) {
    if (groundeded_Action || !grounded) return;
    Animator* a = animator_.get();
    if (a && !a->getBool("Ground")) return;
    grounded = false;
    if (a) a->setBool("Ground", false);
    if (Body* b = body_.get()) b->addForce({speedAxisX, jumpForce * b->mass()}, ForceMode::Impulse);
}

void Player::Jump() {
    if (Body* b = body_.get()) b->addForce({0, jumpForce * b->mass()}, ForceMode::Impulse);
}

void Player::Flip() {
    const bool wasRight = FacingRight;
    FacingRight = !FacingRight;
    transform().setEuler(wasRight ? v_faceLeft : v_faceRight);
}

void Player::ForbidMove() { isMove = false; }

void Player::AnimationPhysicsSwich() { groundeded_Action = !isMove; }

void Player::Freeze(int f) {
    Body* b = body_.get();
    if (!b) return;
    if (f == 1) {
        b->setConstraints(BodyConstraints::FreezeAll);
    } else {
        b->setConstraints(BodyConstraints::None);
        b->setConstraints(BodyConstraints::FreezeRotation);
    }
}

void Player::Blowing(float sign) { transform().translate({sign * 5 * ink::clock().deltaTime(), 0, 0}); }

INK_COMPONENT(Player) {
    listen(c, EventKey::EnemyDestroyed, &Player::OnEnemyDestroy);
    listen(c, EventKey::DamageOnPlayer, &Player::Damage);
    listen(c, EventKey::PlayerDestroy, &Player::PlayerDestroy);
    c.field("maxSpeed", &Player::maxSpeed);
    c.field("jumpForce", &Player::jumpForce);
    c.field("blockMoveInAir", &Player::blockMoveInAir);
    c.field("whatIsGround", &Player::whatIsGround);
    c.field("isMove", &Player::isMove);
    c.field("flip_on", &Player::flip_on);
    c.field("FacingRight", &Player::FacingRight);
    c.field("v_faceRight", &Player::v_faceRight);
    c.field("v_faceLeft", &Player::v_faceLeft);
    c.op("Move", &Player::Move);
    c.op("Jump", static_cast<void (Player::*)()>(&Player::Jump));
    c.op("Flip", &Player::Flip);
    c.op("ForbidMove", &Player::ForbidMove);
    c.op("AnimationPhysicsSwich", &Player::AnimationPhysicsSwich);
    c.op("Freeze", &Player::Freeze);
    c.op("Blowing", &Player::Blowing);

    c.field("equipment", &Player::equipment);
    c.field("animatorDeath", &Player::animatorDeath);
    c.field("animatorOverrideController", &Player::animatorOverrideController);
    c.field("Effects_on", &Player::Effects_on);
    c.field("labelStun", &Player::labelStun);
    c.field("currentWeapon", &Player::currentWeapon);
    c.op("Action", &Player::Action);
    c.op("AiraAttack", &Player::AiraAttack);
    c.op("SpecialHit", &Player::SpecialHit);
    c.op("AddHp", &Player::AddHp);
    c.op("Damage", &Player::Damage);
    c.op("PlayerDestroy", &Player::PlayerDestroy);
    c.op("Stun", &Player::Stun);
    // The sand wave's name for the same stun.
    c.op("Stunnig", &Player::Stun);
    c.op("NormalTimeScale", &Player::NormalTimeScale);
    c.op("CameraShakeOn", &Player::CameraShakeOn);
    c.op("CameraShakeOff", &Player::CameraShakeOff);
    c.op("Effect", &Player::Effect);
    c.op("WeaponAuraEffect", &Player::WeaponAuraEffect);
    c.op("PlayerAuraEffect", &Player::PlayerAuraEffect);
    c.op("DamageReset", &Player::DamageReset);
    c.op("PlayWeaponSound", &Player::PlayWeaponSound);
    c.op("PlayWeaponSpellSound", &Player::PlayWeaponSpellSound);
    c.op("PlaySondEffectInAnimation", &Player::PlaySondEffectInAnimation);
    c.op("AbsoluteImmunity", &Player::AbsoluteImmunity);
    c.op("ChangeWeaponLayer", &Player::ChangeWeaponLayer);
}

// Clip events that name a sound ("sound": "swing1") hand the clip over.
[[maybe_unused]] static const bool kSoundEventKind = [] {
    registerEventObjectKind("sound", typeid(AudioClip));
    return true;
}();
