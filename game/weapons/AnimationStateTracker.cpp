/*
 * Clears DamageHelper's record of hits on state exit, whichever animator or state.
 */
#include "game/weapons/AnimationStateTracker.h"

#include "game/weapons/DamageHelper.h"

INK_STATE_BEHAVIOUR(AnimationStateTracker);

void AnimationStateTracker::onExit(ink::Animator&, const ink::AnimatorState&) { DamageHelper::ClearDamaged(); }
