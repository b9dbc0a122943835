// Hit feedback on a small scene: the flash on a struck figure and its wash
// out, splats laid on the ground from a fixed set (the oldest moved first),
// none over a pit, and released bodies fading before they go.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Shapes.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "game/core/Comfort.h"
#include "game/effects/HitFeedback.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::Object;

class HitFeedbackTest : public ink::test::SceneFixture {
protected:
    // Ground on layer 8 from x = -10 to 10, its top at y = 0; a figure with
    // a bone to strike; the feedback with three splats.
    void load() {
        loadSceneJson(R"({"objects": [
            {"name": "Ground", "layer": 8, "position": [0, -0.5], "components": [
              {"type": "Body", "bodyType": "Static"}, {"type": "BoxCollider", "size": [20, 1]}]},
            {"name": "Fighter", "position": [0, 1], "components": [{"type": "Figure"}],
             "children": [{"name": "Bones", "children": [{"name": "Head", "position": [0, 1]}]}]},
            {"name": "Feedback", "components": [{"type": "HitFeedback", "splatCount": 3,
              "flashSeconds": 0.2, "fadeSeconds": 0.5}]}]})");
        frames(1);
    }
    ink::Figure& figure() { return *scene().find("Fighter")->get<ink::Figure>(); }
    std::vector<float> splatXs() {
        std::vector<float> xs;
        for (const Object* s : scene().find("Feedback")->get<HitFeedback>()->splats()) {
            EXPECT_TRUE(s->activeSelf());
            EXPECT_NEAR(s->transform().position().y, 0, 0.05f) << "a splat lies on the ground's top";
            xs.push_back(s->transform().position().x);
        }
        return xs;
    }
};

TEST_F(HitFeedbackTest, ABlowOnABoneFlashesTheWholeFigureAndWashesOut) {
    load();
    HitFeedback::Flash(*scene().find("Fighter")->findPath("Bones/Head"));
    EXPECT_FLOAT_EQ(figure().flash, 1);
    seconds(0.1);
    EXPECT_GT(figure().flash, 0.2f);
    EXPECT_LT(figure().flash, 0.8f);
    // A second blow while it fades starts it over.
    HitFeedback::Flash(figure().object());
    EXPECT_FLOAT_EQ(figure().flash, 1);
    seconds(0.25);
    EXPECT_FLOAT_EQ(figure().flash, 0);
}

TEST_F(HitFeedbackTest, SplatsLandOnTheGroundAndTheOldestMakesRoom) {
    load();
    HitFeedback::Splat({1, 3, 0});
    HitFeedback::Splat({-12, 3, 0});  // over the pit beside the ground
    HitFeedback::Splat({2, 1.5f, 0});
    EXPECT_EQ(splatXs(), (std::vector<float>{1, 2}));
    HitFeedback::Splat({3, 2, 0});
    HitFeedback::Splat({4, 2, 0});
    HitFeedback::Splat({5, 2, 0});
    EXPECT_EQ(splatXs(), (std::vector<float>{3, 4, 5}));
    EXPECT_EQ(scene().find("Feedback")->childCount(), 3u) << "no splat is made during a fight";

    Comfort::gore = Comfort::Gore::Less;
    HitFeedback::Splat({6, 2, 0});
    EXPECT_EQ(splatXs(), (std::vector<float>{3, 4, 5}));
}

TEST_F(HitFeedbackTest, AFallenPlayerFlashesBleedsOnTheGroundAndIsDrawnOverTheCrowd) {
    load();
    HitFeedback::Fall(figure().object());
    EXPECT_FLOAT_EQ(figure().flash, 1);
    EXPECT_GT(figure().sortingOrder, 2) << "over the enemies' figures";
    EXPECT_EQ(splatXs(), (std::vector<float>{0}));
}

TEST_F(HitFeedbackTest, AReleasedBodyFadesOutAndThenGoes) {
    load();
    Object& body = scene().createObject("Body");
    auto& torso = body.add<ink::Figure>();
    auto& sword = scene().createObject("Sword", &body).add<ink::ShapeRenderer>();
    ink::Ref<Object> ref(&body);
    HitFeedback::Release(body);
    seconds(0.25);
    ASSERT_TRUE(ref);
    EXPECT_NEAR(torso.opacity, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(sword.opacity, torso.opacity) << "everything the body draws fades together";
    seconds(0.3);
    EXPECT_FALSE(ref);
}

TEST_F(HitFeedbackTest, WithoutItEveryCallIsHarmlessAndABodyGoesAtOnce) {
    loadSceneJson(R"({"objects": [{"name": "Fighter", "components": [{"type": "Figure"}]}]})");
    frames(1);
    HitFeedback::Flash(figure().object());
    HitFeedback::Splat({0, 2, 0});
    EXPECT_FLOAT_EQ(figure().flash, 0);
    ink::Ref<Object> ref(&scene().createObject("Body"));
    HitFeedback::Release(*ref);
    frames(1);
    EXPECT_FALSE(ref);
}

}  // namespace
