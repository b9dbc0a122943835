#include "game/effects/DustSwitchAnimation.h"

#include "engine/animation/Animator.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

INK_COMPONENT(DustSwitchAnimation) {
    c.field("dustObj", &DustSwitchAnimation::dustObj);
    c.field("animatorOverrideController", &DustSwitchAnimation::animatorOverrideController);
    c.field("anim", &DustSwitchAnimation::anim);
}

void DustSwitchAnimation::onFirstRun() { prepare(); }

void DustSwitchAnimation::prepare() {
    ink::Object* dust = dustObj.get();
    animator = dust ? dust->get<ink::Animator>() : nullptr;
    ink::Animator* a = animator.get();
    ink::AnimatorOverrideController* over = animatorOverrideController;
    if (!a || !over) return;
    // The override lives in the library and outlasts the scene: a second
    // scene must not wrap it in itself. The clip goes in before the animator
    // takes the override, so the binding made then already holds it.
    const bool wrap = a->runtimeController() != over;
    if (wrap) over->setBase(a->runtimeController());
    over->set("Dust", anim);
    if (wrap) a->setController(over);
}

void DustSwitchAnimation::onActivate() {
    if (animatorOverrideController && animator) animatorOverrideController->set("Dust", anim);
}
