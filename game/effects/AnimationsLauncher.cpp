/*
 * Fires an intro's triggers and sets the pace of its scene. The launcher only switches the
 * helper's enableTimeScale on; from then on the helper's onFrame applies its configured scale.
 * Every change of pace goes through hold, which keeps a single clock request per helper.
 */
#include "game/effects/AnimationsLauncher.h"

#include "engine/animation/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"

INK_COMPONENT(TimeScaleHelper) {
    c.field("time", &TimeScaleHelper::time);
    c.field("enableTimeScale", &TimeScaleHelper::enableTimeScale);
}

INK_COMPONENT(AnimationsLauncher) {
    c.field("animators", &AnimationsLauncher::animators);
    c.field("timeScaleHelper", &AnimationsLauncher::timeScaleHelper);
    c.op("Launch", &AnimationsLauncher::Launch);
    c.op("DisableIntro", &AnimationsLauncher::DisableIntro);
    c.op("Disable", &AnimationsLauncher::Disable);
}

void TimeScaleHelper::hold(float scale, float step) {
    ink::Clock& clock = ink::clock();
    step_ = step;
    // A stored id is not enough, since the clock may have dropped the request in the meantime.
    // Updating a live one keeps the per-frame calls from piling up requests.
    if (request_ && clock.hasRequest(request_))
        clock.updateRequest(request_, scale, step);
    else
        request_ = clock.requestTime(scale, step);
}

void TimeScaleHelper::onFirstRun() { hold(kRestScale, kRestStep); }

void TimeScaleHelper::onFrame() {
    // Until the flag is set, the rest pace from the first run stays in force.
    if (!enableTimeScale) return;
    // Only the scale: the step length stays what was last held.
    hold(time, step_);
}

void TimeScaleHelper::onDeactivate() { hold(kRestScale, kRestStep); }

void AnimationsLauncher::Launch() {
    for (const auto& a : animators)
        if (ink::Animator* animator = a.get()) animator->setTrigger("Go");
    startRoutine(enableTimeScaleNextFrame());
}

ink::Routine AnimationsLauncher::enableTimeScaleNextFrame() {
    co_await ink::NextFrame{};
    if (TimeScaleHelper* helper = timeScaleHelper.get()) helper->enableTimeScale = true;
}

void AnimationsLauncher::DisableIntro() {
    Launch();
    startRoutine(disableAfterIntro());
}

ink::Routine AnimationsLauncher::disableAfterIntro() {
    // Counted in game time: at a scale of 0.5 this lasts 0.6 real seconds.
    co_await ink::WaitGame{0.3f};
    Disable();
}

void AnimationsLauncher::Disable() { object().setActive(false); }
