#include "game/player/Player.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/core/LevelState.h"
#include "game/finishing/FinishingSystem.h"
#include "game/items/EquipmentPreset.h"
#include "game/sound/SoundManager.h"
#include "game/weapons/DamageHelper.h"

using namespace ink;

const std::string& Player::CurrentClip() const {
    // Static, so the returned reference stays valid when there is no clip to name.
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

// The length test makes this an exact match without building a string. With the prefix "Hero",
// "HeroRun" has 4 + 3 letters and is "Run"; "HeroAtackRun" starts and ends the same way but has
// 12, so it is not.
bool Player::clipIs(std::string_view suffix) const {
    const std::string& clip = CurrentClip();
    return clip.size() == animatorName.size() + suffix.size() && clip.starts_with(animatorName) &&
           clip.ends_with(suffix);
}

void Player::setBoolIfKnown(std::string_view name, bool value) {
    if (Animator* a = animator_.get(); a && a->hasParameter(name)) a->setBool(name, value);
}

// Holding the button walks the combo: hit1 first, hit2 while "Atack_1" plays, hit3 while "Atack_2"
// plays, and hit1 again in any other clip. Letting go on the ground clears all three.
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

// Allowed once per flight, until Attack clears AirAttack on the ground. vSpeed is what the last
// physics step wrote; 14 passes, 15 does not. The lift uses the Jump without a ground test, as the
// other overload refuses in the air.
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
    if (ink::Component* ui = LevelState::overlay(); ui && ui->info() && ui->info()->op("Coldown"))
        ui->invoke("Coldown", OpArg::ofString(hit));
}

Routine Player::StatusMonitor() {
    for (;;) {
        co_await WaitGame{0.05f};
        iterator += 0.05f;
        Animator* a = animator_.get();
        if (!a) continue;
        // iterator counts game seconds since the last "AtackRun" clip, in steps of 0.05, so
        // running clears "Idle" only about a second after a running attack.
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

void Player::Stun(float timeStun) { startRoutine(Stunning(timeStun)); }

// While isStun is set, Attack picks no hit and Move does not walk. The wait is in game time, so
// slow motion stretches it.
Routine Player::Stunning(float timeStun) {
    isStun = true;
    setBoolIfKnown("Stun", true);
    if (Object* l = labelStun.get()) l->setActive(true);
    co_await WaitGame{timeStun};
    isStun = false;
    setBoolIfKnown("Stun", false);
    if (Object* l = labelStun.get()) l->setActive(false);
}

void Player::DamageReset() { DamageHelper::ClearDamaged(); }

// Which of the weapon's swings plays is a pick of the sound's own source.
// The pitch of a strike's swing has always come from the game's stream, so
// recorded runs still match; a finishing move's swings were once silent, and
// their pitch is drawn where it cannot move the game.
void Player::PlayWeaponSound(float pitch) {
    SoundManager* sm = SoundManager::instance.get();
    const Items::Weapon* w = equipment ? equipment->weapon : nullptr;
    if (!sm || !w || w->SoundEffect.empty()) return;
    AudioClip* clip = w->SoundEffect[sm->soundRandom().index(w->SoundEffect.size())];
    sm->PlaySingleInEffectSound(clip, pitch, FinishingSystem::globalEpic ? sm->soundRandom() : ink::random());
}

// A weapon's spell sounded through the swing's source before it had one of
// its own, with a swing's pitch drawn from the game's stream; it keeps that
// pitch and that draw, so a run with spells plays as it always did.
void Player::PlayWeaponSpellSound() {
    SoundManager* sm = SoundManager::instance.get();
    const Items::Weapon* w = equipment ? equipment->weapon : nullptr;
    if (!sm || !w) return;
    sm->PlaySingleInEffectSound2(w->WeaponSpellMainSound, 1,
                                 FinishingSystem::globalEpic ? sm->soundRandom() : ink::random());
}

void Player::PlaySondEffectInAnimation(AudioClip* clip) {
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlaySingleInEffectSound(clip, 1);
}

// The value is inverted: 1 switches off the colliders among this object's components, 0 switches
// them on. Damage itself has no test for immunity.
void Player::AbsoluteImmunity(int enabled) {
    for (const auto& c : object().components()) {
        auto* collider = dynamic_cast<Collider*>(c.get());
        if (!collider) continue;
        if (enabled != 0) log::info("Immunity");
        collider->setEnabled(enabled == 0);
    }
}

void Player::ChangeWeaponLayer(int) {}
