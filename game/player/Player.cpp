/*
 * Wires the fighter to its components, saved values and events, and holds what surrounds the
 * fight: rewards, slow motion, camera shake and auras. onCreate gathers the components and puts on
 * the equipment; onFirstRun then fills the health and starts the status and regeneration routines,
 * and onFrame runs the combo update. Kills and damage arrive over the event bus through the
 * listeners registered at the end, next to the names under which operations can be called.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/Body.h"
#include "engine/platform/Input.h"
#include "engine/random/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/store/StoreModule.h"
#include "game/core/EventSystem.h"
#include "game/core/LevelState.h"
#include "game/core/Stats.h"
#include "game/effects/DustSwitchAnimation.h"
#include "game/effects/SpecialEffect3.h"
#include "game/items/EquipmentPreset.h"
#include "game/player/PlayerInput.h"
#include "game/save/SaveController.h"
#include "game/sound/SoundHelper.h"
#include "game/sound/SoundManager.h"
#include "game/weapons/ColdWeapon.h"
#include "game/weapons/DamageHelper.h"

using namespace ink;

void Player::onCreate() {
    // The swing's hit list is made with the player, not at the end of its
    // first swing in the middle of a fight.
    DamageHelper::ClearDamaged();
    animator_ = object().get<Animator>();
    body_ = object().get<Body>();
    stats = object().get<Stats>();
    playerInput_ = object().get<PlayerInput>();
    if (!stats) log::error("Player '" + object().path() + "' has no Stats");
    if (Stats* s = stats.get()) {
        // These loads must come before onFirstRun, which copies healtPoint into the current
        // health.
        SaveController::LoadHP(s->healtPoint);
        SaveController::LoadHealthRegen(s->healthRegen);
        SaveController::LoadArmor(s->armor);
        SaveController::LoadDamageFactor(s->damageFactor);
    }
    // The closure keeps a Ref and asks it at each call, rather than holding a bare pointer to the
    // player.
    if (ColdWeapon* w = currentWeapon.get()) w->GetPlayer = [self = Ref<Player>(this)] { return self.get(); };
    // The shop's last choice, stored under the preset's name, then worn.
    if (equipment) {
        if (ink::settings().has(equipment->name()))
            SaveController::LoadEquipment(*equipment, Item::shipped(ink::library()));
        // Equip gets the player as a Wearer, whose animator() reads animator_, so the lookups
        // above have to come first. With no stored choice the preset is worn as configured.
        equipment->Equip(*this);
    }
    GroundCheck = object().findChild("GroundCheck");
    // Without this child onPhysicsStep leaves grounded false, which rules out the ground combo,
    // the spell moves and the jump button's checked jump.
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
    // The name is the prefix clipIs puts before a suffix: with "Knight", the suffix "Idle" matches
    // the clip "KnightIdle". A controller called "Custom" is no such prefix, so the name already
    // set stays.
    if (Animator* a = animator_.get())
        if (RuntimeController* rc = a->runtimeController(); rc && rc->name() != "Custom") animatorName = rc->name();
    std::vector<DustSwitchAnimation*> dust;
    object().getAllInChildren(dust, /*includeInactive=*/true);
    for (DustSwitchAnimation* d : dust) d->prepare();
    startRoutine(StatusMonitor());
    startRoutine(Regeneration());
    // SpecialHit refuses a new move while one of these states is playing. The numbers are one
    // apart: Spell1Hash stands for the state "Spell2", Spell2Hash for "Spell3".
    weaponSpellHash = Animator::stringToHash("Weapon_Spell");
    Spell1Hash = Animator::stringToHash("Spell2");
    Spell2Hash = Animator::stringToHash("Spell3");
}

void Player::onFrame() {
    // While isMove is off this lock makes Jump(float) return early; the Jump without arguments
    // does not look at it.
    groundeded_Action = !isMove;
    Attack();
    developerKeys();
    // Effects_on is polled here, and the comparison keeps setActive to the frames where it
    // changed.
    if (Object* e = Effects.get(); e && e->activeSelf() != Effects_on) e->setActive(Effects_on);
}

void Player::OnEnemyDestroy(const EnemyDestroyedEventData& eded) {
    GetExp(eded);
    // The draw stands first in the condition, so a kill takes one number from the game's stream
    // whether or not slow motion can start. Moving it behind the other tests would shift later
    // draws and break recorded runs.
    if (ink::random().range(0, 9) <= 2 && ink::clock().timeScale() > 0.799f && !slowmoEnabled) startRoutine(Slowmo());
}

void Player::GetExp(const EnemyDestroyedEventData& eded) {
    LevelState::addExp(eded.exp);
    LevelState::addCoins(eded.coins);
    if (eded.coins > 0) startRoutine(ClinkCoins());
}

// The coins a kill brings are heard a moment after its scream begins, so the
// two, and the swing that killed, do not sound as one.
Routine Player::ClinkCoins() {
    co_await WaitGame{0.2f};
    if (SoundManager* sm = SoundManager::instance.get())
        if (const ::SoundHelper* helper = sm->SoundHelper.get(); helper && helper->Coins) sm->PlaySingle(helper->Coins);
}

Routine Player::Slowmo() {
    if (SoundManager* sm = SoundManager::instance.get()) sm->SoundSlowmo(0.5f);
    slowmoEnabled = true;
    Clock& c = ink::clock();
    float scale = c.timeScale();
    float step = c.fixedDeltaTime();
    // The request opens at the clock's present values, so time does not jump before the first step
    // down.
    slowRequest_ = c.requestTime(scale, step);
    for (int i = 0; i < 5; ++i) {
        // Five divisions by 1.3 make about 3.71, so a scale of 1 ends near 0.27. The physics step
        // shrinks by the same factor, which keeps the number of steps per frame about the same.
        scale /= 1.3f;
        step /= 1.3f;
        c.updateRequest(slowRequest_, scale, step);
        co_await NextFrame{};
    }
    // Real time, because 0.58 s of game time at a scale of 0.27 would last over 2 s.
    co_await WaitReal{0.58f};
    NormalTimeScale();
}

void Player::NormalTimeScale() {
    // An id of 0 means no request is held, so calling this outside a burst releases nothing and
    // just resets the sound and the flag.
    if (slowRequest_) {
        ink::clock().releaseRequest(slowRequest_);
        slowRequest_ = 0;
    }
    if (SoundManager* sm = SoundManager::instance.get()) sm->SoundSlowmo(1);
    slowmoEnabled = false;
}

void Player::CameraShakeOn(float time) {
    // The camera of higher priority takes the view: 11 lifts the shaking one, and 5 in
    // CameraShakeOff puts it back down.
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
    // Without an "EffectPosition" child the effect appears at the player's own position.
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
    // The sword object itself is handed over here, where Effect passes a fixed point.
    fx->Explosion(sword, z);
}

void Player::PlayerAuraEffect(Template* z) {
    SpecialEffect3* fx = SpecialEffect3::Instance();
    Object* hip = object().findPath("Bones/Hip");
    if (!fx || !z || !hip) return;
    fx->Explosion(hip, z);
}

Body* Player::body() const { return body_.get(); }
Animator* Player::animator() const { return animator_.get(); }
// Defined here because the header only declares ColdWeapon, and turning it into a Wielded needs
// the full type.
Wielded* Player::wornBlade() const { return currentWeapon.get(); }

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

// Damage does not call PlayerDestroy directly: at zero health it raises the event, which comes
// back through the listener below. The quoted names are what callers use, so correcting a spelling
// here would cut them off.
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
    // The cast picks the overload without arguments, which pushes upward with no ground check.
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
