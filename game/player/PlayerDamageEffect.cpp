#include "game/player/PlayerDamageEffect.h"

#include "engine/animation/Animator.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/core/EventSystem.h"

void PlayerDamageEffect::onActivate() {
    animator = object().get<ink::Animator>();
    EventSystem::StartListening(EventKey::DamageOnPlayer, this, &PlayerDamageEffect::EffectOn);
}

void PlayerDamageEffect::onDeactivate() {
    EventSystem::StopListening(EventKey::DamageOnPlayer, this, &PlayerDamageEffect::EffectOn);
}

void PlayerDamageEffect::EffectOn(float) {
    if (ink::Animator* a = animator.get()) a->setTrigger("On");
}

INK_COMPONENT(PlayerDamageEffect) { c.op("EffectOn", &PlayerDamageEffect::EffectOn); }
