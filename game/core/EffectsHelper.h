// Interface glides for other components: an image moved smoothly to a
// point, an image's transparency faded. Both follow game time, so they stand
// still while the game is paused. A glide's handle is the handle of its
// routine, which the helper owns.
#pragma once

#include "engine/math/Vec.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/GameSession.h"

namespace ink {
class Image;
}

class EffectsHelper : public ink::Component {
public:
    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<EffectsHelper> instance{};
    };
    // The helper of the current scene, registered when it is created.
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};

    // Glides the image's anchored position towards `target` with smoothing
    // time `time` seconds, until it is within 0.05 of it (it is not snapped
    // onto it). No handle when the scene has no helper.
    static ink::RoutineHandle Move(ink::Image* image, ink::Vec3 target, float time);
    // Sets the image's alpha to `start`, then glides it to `target`.
    static ink::RoutineHandle SetTransparent(ink::Image* image, float start, float target, float time);
    // Stops the glide, leaving the image where its last frame put it. An
    // empty handle does nothing.
    static void BreakEffect(ink::RoutineHandle& handle);

    void onCreate() override;

private:
    ink::Routine moveGlide(ink::Ref<ink::Image> image, ink::Vec3 target, float time);
    ink::Routine fadeGlide(ink::Ref<ink::Image> image, float start, float target, float time);
};
