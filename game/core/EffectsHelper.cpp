/*
 * Runs move and fade animations on UI images as routines of one helper component. Creation
 * publishes the helper; without a live one, Move and SetTransparent return an empty handle. Each
 * glide advances once a frame with smoothDamp until it reaches its target or the image is gone,
 * and BreakEffect ends one early through its handle.
 */
#include "game/core/EffectsHelper.h"

#include "engine/log/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

INK_COMPONENT(EffectsHelper) {}

namespace {
// The move glide ends once the image is this close to its target.
constexpr float kArriveDistance = 0.05f;
}  // namespace

void EffectsHelper::onCreate() { instance = this; }

ink::RoutineHandle EffectsHelper::Move(ink::Image* image, ink::Vec3 target, float time) {
    EffectsHelper* helper = instance.get();
    if (!helper) return {};
    return helper->startRoutine(helper->moveGlide(ink::Ref<ink::Image>(image), target, time));
}

ink::RoutineHandle EffectsHelper::SetTransparent(ink::Image* image, float start, float target, float time) {
    EffectsHelper* helper = instance.get();
    // A null image must be stopped here because fadeGlide uses the image before its first check;
    // moveGlide tests for null itself.
    if (!helper || !image) return {};
    return helper->startRoutine(helper->fadeGlide(ink::Ref<ink::Image>(image), start, target, time));
}

void EffectsHelper::BreakEffect(ink::RoutineHandle& handle) {
    // An empty handle is accepted, so callers can break an effect they have not started yet.
    if (!handle) return;
    if (EffectsHelper* helper = instance.get()) helper->stopRoutine(handle);
    handle.reset();
}

ink::Routine EffectsHelper::moveGlide(ink::Ref<ink::Image> image, ink::Vec3 target, float time) {
    // Lives across the waits, since smoothDamp carries the speed from one frame's step to the
    // next.
    ink::Vec2 velocity{};
    if (!image) co_return;
    const ink::Vec2 goal = target.xy();
    // The image is looked up again after every wait: it may be destroyed
    // while the glide runs.
    for (;;) {
        ink::Image* img = image.get();
        if (!img) co_return;
        ink::RectTransform* rect = img->rectTransform();
        if (!rect) {
            ink::log::error("EffectsHelper.Move: у изображения '" + img->object().name() + "' нет RectTransform");
            co_return;
        }
        // Tested before the first step, so an image already within the distance ends the glide
        // without moving or waiting.
        if (ink::distance(rect->anchoredPosition, goal) <= kArriveDistance) co_return;
        rect->anchoredPosition =
            ink::smoothDamp(rect->anchoredPosition, goal, velocity, time, ink::clock().deltaTime());
        co_await ink::EndOfFrame{};
    }
}

ink::Routine EffectsHelper::fadeGlide(ink::Ref<ink::Image> image, float start, float target, float time) {
    image->color.a = start;
    float velocity = 0;
    for (;;) {
        ink::Image* img = image.get();
        if (!img || ink::approximately(img->color.a, target)) co_return;
        co_await ink::EndOfFrame{};
        // The wait may have outlived the image, so the pointer taken before it cannot be reused.
        img = image.get();
        if (!img) co_return;
        img->color.a = ink::smoothDamp(img->color.a, target, velocity, time, ink::clock().deltaTime());
    }
}
