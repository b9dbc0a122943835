// The gore choice seen in a still: a burst of blood over the ground beside
// splats already laid. Full shows both, less the burst only, none neither.
// Camera shake never shows in a still; its scale is checked by number in
// comfort_test.cpp.
#include <gtest/gtest.h>

#include <string>

#include "engine/particles/ParticleSystem.h"
#include "game/core/Comfort.h"
#include "game/effects/Blood.h"
#include "game/effects/HitFeedback.h"
#include "tests/support/Golden.h"

namespace {

class GoreGolden : public ink::test::GoldenFixture {
protected:
    GoreGolden() : GoldenFixture(INK_GOLDEN_DIR) {}
    ink::test::Picture fight(Comfort::Gore gore) {
        Comfort::SetGore(gore);
        loadSceneJson(R"({"objects": [
            {"name": "Main Camera", "position": [0, 1, -10], "components": [{"type": "Camera", "orthographicSize": 3}, {"type": "CameraDirector"}]},
            {"name": "Ground", "layer": 8, "position": [0, -0.5], "components": [
              {"type": "Body", "bodyType": "Static"}, {"type": "BoxCollider", "size": [20, 1]}]},
            {"name": "Pool", "components": [{"type": "PoolObjects", "initCount": 1}]},
            {"template": "Effects/Blood"},
            {"name": "Feedback", "components": [{"type": "HitFeedback", "splatCount": 3}]},
            {"name": "Enemy", "position": [0, 1]}]})");
        frames(1);
        HitFeedback::Splat({-2, 1, 0});
        HitFeedback::Splat({2.5f, 1, 0});
        Blood::Spawn(scene().find("Enemy"), {0, 1.5f, 0}, 0, BloodType::Burst);
        frames(6);
        return draw(320, 180);
    }
};

TEST_F(GoreGolden, EachLevelDrawsItsOwnPicture) {
    // Compared as each is drawn: a picture is written from the renderer
    // that drew it.
    const ink::test::Picture full = fight(Comfort::Gore::Full);
    compare(full, "gore-full");
    const ink::test::Picture less = fight(Comfort::Gore::Less);
    compare(less, "gore-less");
    const ink::test::Picture none = fight(Comfort::Gore::None);
    compare(none, "gore-none");
    // Each level takes away something the one before it showed.
    EXPECT_GT(ink::test::differingPixels(full, less), 0);
    EXPECT_GT(ink::test::differingPixels(less, none), 0);
}

}  // namespace
