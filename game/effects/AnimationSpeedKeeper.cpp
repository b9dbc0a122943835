/*
 * Sets the animator's speed each frame to the inverse of the time scale so that the two cancel
 * out: at scale 0.5 the speed is 2.
 */
#include "game/effects/AnimationSpeedKeeper.h"

#include "engine/animation/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

INK_COMPONENT(AnimationSpeedKeeper) {}

void AnimationSpeedKeeper::onFirstRun() { animator = object().get<ink::Animator>(); }

void AnimationSpeedKeeper::onFrame() {
    ink::Animator* a = animator.get();
    const float scale = ink::clock().timeScale();
    if (a && scale > 0) a->speed = 1.0f / scale;
}
