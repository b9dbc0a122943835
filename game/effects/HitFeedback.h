// What makes a blow read on a small screen, on top of the fight and never
// changing it: a white flash on the struck figure, a splat of blood left on
// the ground below the blow, and bodies that fade out when the dead-body
// holder lets them go instead of blinking away. One per map; with none in
// the scene every call is a no-op (bodies are then destroyed at once).
//
// Nothing here draws from the game's random source or touches a body, so a
// seeded run fights the same with or without it.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "game/core/GameSession.h"

namespace ink {
class Drawable;
class Object;
class ShapeRenderer;
}  // namespace ink

class HitFeedback : public ink::Component {
public:
    // Configured.
    // Splats kept on the ground at once; a new one past this takes the
    // place of the oldest.
    int splatCount = 24;
    // Seconds of game time a flash takes to wash out.
    float flashSeconds = 0.12f;
    // Seconds of game time a released body takes to fade out.
    float fadeSeconds = 0.6f;
    // Where a splat may land, and how far below the blow it looks.
    ink::LayerMask ground = ink::LayerMask::of({8});
    float splatReach = 6;
    ink::Color splatColor{0.55f, 0.02f, 0.02f, 0.9f};

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<HitFeedback> instance{};
    };
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};

    // Washes the figure drawn on `struck` (or on its nearest ancestor that
    // has one: a blow may land on a bone) towards white.
    static void Flash(ink::Object& struck);
    // The player's own fall, so the death reads before the game-over panel
    // opens: a flash, a burst of blood and a splat where the body drops,
    // and the figure drawn over the enemies that crowd it.
    static void Fall(ink::Object& fighter);
    // Leaves a splat on the ground under `where`; nothing over a pit.
    static void Splat(ink::Vec3 where);
    // Fades `body` out and then destroys it; destroys it at once with no
    // HitFeedback in the scene.
    static void Release(ink::Object& body);

    void onCreate() override;
    void onFirstRun() override;
    void onFrame() override;

    // The splats in the order they were laid, oldest first, for tests.
    std::vector<const ink::Object*> splats() const;

private:
    struct Flashing {
        ink::Ref<ink::Drawable> drawable;
        float left = 0;
    };
    struct Fading {
        ink::Ref<ink::Object> body;
        float left = 0;
    };
    void layOn(ink::Vec2 point);

    std::vector<Flashing> flashing_;
    std::vector<Fading> fading_;
    std::vector<ink::Ref<ink::ShapeRenderer>> splats_;
    // The next splat to take: the oldest once all are out.
    std::size_t next_ = 0;
    std::size_t laid_ = 0;
    std::vector<ink::Drawable*> scratch_;
};
