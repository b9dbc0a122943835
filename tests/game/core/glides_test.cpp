// Interface glides: the move glide's stop rule, the fade in game time,
// stopping a glide, and a scene without a helper.
#include <gtest/gtest.h>

#include "engine/scene/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EffectsHelper.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::Image;
using ink::RectTransform;
using ink::Vec2;

// Each test glides the one image of a small scene, "Knob" at (100, 40) with alpha 1. A returned
// handle is true while its glide runs and false once it has ended or been stopped.
class Glides : public ink::test::SceneFixture {
protected:
    // Without the helper the scene differs only in the missing "Effects" object, so that test uses
    // the same start values.
    void loadUi(bool withHelper = true) {
        loadSceneJson(std::string(R"({"objects": [)") +
                      (withHelper ? R"({"name": "Effects", "components": [{"type": "EffectsHelper"}]},)" : "") +
                      R"({"name": "Knob", "components": [
                            {"type": "RectTransform", "anchoredPosition": [100, 40]},
                            {"type": "Image", "color": [0.5, 0.6, 0.7, 1]}]}]})");
    }
    // Looks the object up anew on each call, so it must not be used after "Knob" is destroyed.
    Image& image() { return *scene().find("Knob")->get<Image>(); }
    RectTransform& rect() { return *scene().find("Knob")->get<RectTransform>(); }
};

TEST_F(Glides, MoveApproachesWithoutOvershootAndStopsShortOfTheTarget) {
    loadUi();
    ink::RoutineHandle h = EffectsHelper::Move(&image(), {0, 0, 0}, 0.1f);
    ASSERT_TRUE(h);
    float lastX = rect().anchoredPosition.x;
    int framesRun = 0;
    // The limit of 600 frames keeps a glide that never settles from hanging the test.
    while (h && framesRun < 600) {
        frames(1);
        ++framesRun;
        const Vec2 p = rect().anchoredPosition;
        // Starting from 100, x may only fall and never pass 0. A spring that overshot would break
        // one of these bounds.
        EXPECT_LE(p.x, lastX);
        EXPECT_GE(p.x, 0.0f);
        EXPECT_GE(p.y, 0.0f);
        lastX = p.x;
    }
    EXPECT_FALSE(h);
    // A critically damped spring with 0.1 s smoothing settles within a
    // fraction of a second, not many seconds.
    EXPECT_LT(framesRun, 60);
    EXPECT_LE(ink::distance(rect().anchoredPosition, Vec2{0, 0}), 0.05f);
}

TEST_F(Glides, MoveAlreadyAtTheTargetEndsAtOnceWithoutMoving) {
    loadUi();
    // The target is about 0.036 away, from offsets of 0.03 and 0.02. That is within the 0.05 at
    // which a move stops, so the handle is false before any frame runs.
    ink::RoutineHandle h = EffectsHelper::Move(&image(), {100.03f, 40.02f, 0}, 0.2f);
    EXPECT_FALSE(h);
    EXPECT_EQ(rect().anchoredPosition, (Vec2{100, 40}));
}

TEST_F(Glides, FadeWaitsForGameTimeAndKeepsTheColour) {
    loadUi();
    clock().setTimeScale(0);
    ink::RoutineHandle h = EffectsHelper::SetTransparent(&image(), 0, 1, 0.2f);
    ASSERT_TRUE(h);
    // The start value is applied in the call itself: the authored alpha of 1 is already 0 although
    // game time stands still.
    EXPECT_EQ(image().color.a, 0.0f);
    frames(30);
    EXPECT_EQ(image().color.a, 0.0f);
    EXPECT_TRUE(h);

    clock().setTimeScale(1);
    frames(5);
    const float partway = image().color.a;
    EXPECT_GT(partway, 0.0f);
    EXPECT_LT(partway, 1.0f);
    seconds(2);
    EXPECT_FALSE(h);
    EXPECT_EQ(image().color.a, 1.0f);
    // Setting both alphas to 0 leaves only red, green and blue to compare.
    EXPECT_EQ(image().color.withAlpha(0), (ink::Color{0.5f, 0.6f, 0.7f, 0}));
}

TEST_F(Glides, StoppedGlideLeavesTheImageWhereItWas) {
    loadUi();
    ink::RoutineHandle move = EffectsHelper::Move(&image(), {-100, 0, 0}, 0.5f);
    ink::RoutineHandle fade = EffectsHelper::SetTransparent(&image(), 1, 0, 0.5f);
    frames(10);
    const Vec2 at = rect().anchoredPosition;
    const float alpha = image().color.a;
    EffectsHelper::BreakEffect(move);
    EffectsHelper::BreakEffect(fade);
    EXPECT_FALSE(move);
    EXPECT_FALSE(fade);
    frames(10);
    EXPECT_EQ(rect().anchoredPosition, at);
    EXPECT_EQ(image().color.a, alpha);
    // Still short of the target, so the glide was stopped on its way and had not simply finished.
    EXPECT_GT(at.x, -100.0f);

    ink::RoutineHandle none;
    EffectsHelper::BreakEffect(none);  // no handle: nothing to stop
}

TEST_F(Glides, WithoutAHelperNothingStarts) {
    loadUi(false);
    // The call returns an empty handle and must not apply the start value either: alpha is still 1
    // at the end.
    EXPECT_FALSE(EffectsHelper::Move(&image(), {0, 0, 0}, 0.1f));
    EXPECT_FALSE(EffectsHelper::SetTransparent(&image(), 0, 1, 0.1f));
    frames(5);
    EXPECT_EQ(rect().anchoredPosition, (Vec2{100, 40}));
    EXPECT_EQ(image().color.a, 1.0f);
}

TEST_F(Glides, GlideOfADestroyedImageEnds) {
    loadUi();
    ink::RoutineHandle h = EffectsHelper::Move(&image(), {0, 0, 0}, 0.5f);
    // The image goes while its glide is running. The glide has to notice this and end without an
    // error.
    ink::destroy(*scene().find("Knob"));
    frames(3);
    EXPECT_FALSE(h);
    EXPECT_EQ(log.errors(), 0u);
}

}  // namespace
