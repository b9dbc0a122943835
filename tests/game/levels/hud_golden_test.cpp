// The shipped HUD template drawn by the software renderer, over a
// half-filled bar, compared with the committed picture.
#include <gtest/gtest.h>

#include "tests/support/Golden.h"

namespace {

class Golden : public ink::test::GoldenFixture {
protected:
    Golden() : GoldenFixture(INK_GOLDEN_DIR) {}
};

TEST_F(Golden, HudWithCyrillicLabel) {
    loadSceneJson(R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
       "children": [{"template": "HUD"},
         {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
            "anchoredPosition": [40, -200], "sizeDelta": [400, 40]}, {"type": "Image", "color": [0.8, 0.1, 0.1, 1], "fillAmount": 0.5}]}]}
    ]})");
    const ink::test::Picture p = draw(320, 180);
    // Half the bar is filled: red at a quarter of its length, background at
    // three quarters.
    EXPECT_GT(p.at(12 + 16, 37)[0], 150);
    EXPECT_LT(p.at(12 + 16, 37)[1], 60);
    EXPECT_GT(p.at(12 + 50, 37)[1], 200);
    compare(p, "hud");
}

}  // namespace
