/*
 * Checks where RectTransform puts interface rectangles and how screen pixels turn into canvas
 * units. Scenes come from JSON, and the expected numbers follow from anchors, pivot, position and
 * size in a canvas whose origin is bottom-left. The canvas size and scale are static and shared by
 * every rectangle, so changing the window moves rectangles already loaded, and the fixture sets
 * the fit before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

class Layout : public test::SceneFixture {
protected:
    void SetUp() override { RectTransform::fitCanvasToScreen(1920, 1080); }
    // Tests here change the shared fit, and one sets the scale to zero; without this the next
    // tests would inherit it.
    void TearDown() override { RectTransform::fitCanvasToScreen(1920, 1080); }
};

// Position places the pivot relative to the anchors. BottomLeft, with its pivot in the middle,
// starts at 200 - 150 = 50 and 100 - 150 = -50. Handle is anchored to its parent's centre: 200 +
// 30 - 50 = 180. Where the anchors are apart, sizeDelta adds to the span between them: Strip is
// 1920 - 100 = 1820 wide.
TEST_F(Layout, AnchorsPivotAndSizePlaceRectanglesOnTheCanvas) {
    loadSceneJson(R"({"objects": [
      {"name": "Root", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
       "children": [
         {"name": "BottomLeft", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
            "anchoredPosition": [200, 100], "sizeDelta": [300, 300]}],
          "children": [{"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [100, 100], "anchoredPosition": [30, 0]}]}]},
         {"name": "TopRight", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
            "pivot": [1, 1], "anchoredPosition": [-10, -20], "sizeDelta": [110, 50]}]},
         {"name": "Strip", "components": [{"type": "RectTransform", "anchorMin": [0, 0.9], "anchorMax": [1, 1], "sizeDelta": [-100, 0]}]}
       ]}]})");
    struct Case {
        const char* path;
        Rect expected;
    } cases[] = {
        {"Root", {0, 0, 1920, 1080}},
        {"Root/BottomLeft", {50, -50, 300, 300}},
        {"Root/BottomLeft/Handle", {180, 50, 100, 100}},
        {"Root/TopRight", {1800, 1010, 110, 50}},
        {"Root/Strip", {50, 972, 1820, 108}},
    };
    for (const Case& c : cases) {
        Object* o = scene().find(c.path);
        ASSERT_NE(o, nullptr) << c.path;
        const Rect r = o->get<RectTransform>()->canvasRect();
        EXPECT_NEAR(r.x, c.expected.x, 1e-3) << c.path;
        EXPECT_NEAR(r.y, c.expected.y, 1e-3) << c.path;
        EXPECT_NEAR(r.width, c.expected.width, 1e-3) << c.path;
        EXPECT_NEAR(r.height, c.expected.height, 1e-3) << c.path;
    }
}

// At 1280 by 720 the scale is 720 / 1080 = 2/3, so 216 units make 144 pixels, a fifth of 720. Only
// the canvas width changes with the window's shape: 800 by 600 gives 1440 units.
TEST_F(Layout, CanvasKeepsItsHeightSoControlsKeepTheirShareOfTheScreen) {
    loadSceneJson(R"({"objects": [{"name": "Button", "components": [{"type": "RectTransform",
        "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-200, 200], "sizeDelta": [216, 216]}]}]})");
    auto* rt = scene().find("Button")->get<RectTransform>();
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{800, 600}}) {
        RectTransform::fitCanvasToScreen(w, h);
        EXPECT_FLOAT_EQ(RectTransform::canvasSize.y, 1080);
        // A fifth of the screen's height, and still 200 units from the
        // bottom-right corner, whatever the window.
        EXPECT_NEAR(rt->canvasRect().height * RectTransform::canvasScale, h / 5.0f, 0.01f);
        EXPECT_NEAR(RectTransform::canvasSize.x - rt->canvasPivot().x, 200, 0.01f);
    }
}

TEST_F(Layout, ScreenPointToLocalIsRelativeToThePivotAndFailsWithoutACanvas) {
    loadSceneJson(R"({"objects": [{"name": "Stick", "components": [{"type": "RectTransform",
        "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [300, 300], "sizeDelta": [400, 400]}]}]})");
    auto* rt = scene().find("Stick")->get<RectTransform>();
    RectTransform::fitCanvasToScreen(1280, 720);  // 2/3 pixel per unit
    Vec2 local;
    // 0.075 * 400 = 30 units, which is 20 pixels at this scale; the conversion has to give the 30
    // back.
    ASSERT_TRUE(rt->screenPointToLocal(rt->screenPivot() + Vec2{0.075f * 400 * RectTransform::canvasScale, 0}, local));
    EXPECT_NEAR(local.x, 30, 1e-3);
    EXPECT_NEAR(local.y, 0, 1e-3);

    // A failed conversion leaves the caller's result as it was. The second point is a valid one,
    // so the zero scale alone makes it fail.
    const Vec2 before = local;
    EXPECT_FALSE(rt->screenPointToLocal({NAN, 5}, local));
    RectTransform::canvasScale = 0;
    EXPECT_FALSE(rt->screenPointToLocal({5, 5}, local));
    EXPECT_EQ(local, before);
}

}  // namespace
}  // namespace ink
