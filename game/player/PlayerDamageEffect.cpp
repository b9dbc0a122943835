/*
 * Answers damage to the player with an animator trigger and a flash of the object, whatever the
 * amount.
 */
#include "game/player/PlayerDamageEffect.h"

#include "engine/animation/Animator.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "game/core/EventSystem.h"
#include "game/effects/HitFeedback.h"

void PlayerDamageEffect::onActivate() { animator = object().get<ink::Animator>(); }

void PlayerDamageEffect::EffectOn(float) {
    // An object without an animator skips the trigger and still flashes.
    if (ink::Animator* a = animator.get()) a->setTrigger("On");
    HitFeedback::Flash(object());
}

INK_COMPONENT(PlayerDamageEffect) {
    c.op("EffectOn", &PlayerDamageEffect::EffectOn);
    listen(c, EventKey::DamageOnPlayer, &PlayerDamageEffect::EffectOn);
}
