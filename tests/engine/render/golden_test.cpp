// The software renderer's picture of a small world through the main and the
// overlay camera, compared with the committed one.
#include <gtest/gtest.h>

#include "tests/support/Golden.h"

namespace ink {
namespace {

class Golden : public test::GoldenFixture {
protected:
    Golden() : GoldenFixture(INK_GOLDEN_DIR) {}
};

// Light background, dark ground, a black figure, a red box on the
// finishing layer that only the overlay camera draws.
constexpr const char* kWorld = R"({"objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 3}, {"type": "CameraDirector"}]},
  {"name": "Finishing Render", "children": [{"name": "Camera", "components": [{"type": "Camera", "overlay": true, "orthographicSize": 3, "cullingMask": 32768}]}]},
  {"name": "Ground", "position": [0, -2.5], "components": [{"type": "ShapeRenderer", "size": [20, 1], "color": [0.25, 0.22, 0.2, 1]}]},
  {"name": "Figure", "position": [-1, -0.8], "components": [{"type": "Figure"}],
   "children": [{"name": "Bones", "children": [{"name": "Hip", "children": [
      {"name": "Chest", "position": [0, 1], "children": [{"name": "Head", "position": [0, 0.5]}, {"name": "Hand", "position": [0.7, -0.3]}]},
      {"name": "Foot", "position": [-0.3, -1.2]}, {"name": "Foot2", "position": [0.3, -1.2]}]}]}]},
  {"name": "Finisher", "layer": 15, "position": [2, 0], "components": [{"type": "ShapeRenderer", "shape": "Circle", "size": [1, 1], "color": [0.8, 0.1, 0.1, 1]}]},
  {"name": "Swing", "position": [2, -1.5], "rotation": 30, "components": [{"type": "Limb", "tip": [1, 0], "thickness": 0.2, "color": [0.2, 0.4, 0.9, 1]}]}
]})";

TEST_F(Golden, WorldThroughTheMainAndOverlayCameras) {
    loadSceneJson(kWorld);
    const test::Picture p = draw(160, 90);
    ASSERT_EQ(p.w, 160);
    // Probes that say what the picture means, before the pixel comparison.
    EXPECT_GT(p.at(80, 5)[0], 200);      // sky
    EXPECT_LT(p.at(80, 85)[0], 90);      // ground
    EXPECT_LT(p.at(65, 50)[0], 40);      // the figure's body, black
    const auto red = p.at(80 + 30, 45);  // layer 15, drawn only by the overlay
    EXPECT_GT(red[0], 150);
    EXPECT_LT(red[1], 60);
    compare(p, "world");

    // Without the overlay camera the finishing layer is not drawn at all.
    scene().find("Finishing Render")->setActive(false);
    const test::Picture q = draw(160, 90);
    EXPECT_GT(q.at(110, 45)[1], 200);
}

}  // namespace
}  // namespace ink
