// A drawing's look: the flash that washes a struck figure towards white and
// the opacity that fades a body out, read off the software renderer's
// pixels, and kept to the drawing it belongs to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/Shapes.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "tests/support/Golden.h"

namespace ink {
namespace {

class Look : public test::GoldenFixture {
protected:
    Look() : GoldenFixture(INK_GOLDEN_DIR) {}
    // A red box on the left, a blue one on the right, drawn in that order
    // over a white background.
    void load() {
        loadSceneJson(R"({"objects": [
            {"name": "Main Camera", "position": [0, 0, -10], "components": [
              {"type": "Camera", "orthographicSize": 3, "background": [1, 1, 1, 1]}, {"type": "CameraDirector"}]},
            {"name": "Red", "position": [-2, 0], "components": [
              {"type": "ShapeRenderer", "size": [2, 2], "color": [1, 0, 0, 1], "sortingOrder": 0}]},
            {"name": "Blue", "position": [2, 0], "components": [
              {"type": "ShapeRenderer", "size": [2, 2], "color": [0, 0, 1, 1], "sortingOrder": 1}]}]})");
    }
    ShapeRenderer& shape(const char* name) { return *scene().find(name)->get<ShapeRenderer>(); }
    static void expectNear(const std::array<int, 4>& got, std::array<int, 3> want) {
        for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(got[i] - want[i]), 3) << "channel " << i;
    }
};

TEST_F(Look, FlashAndOpacityChangeOnlyTheirOwnDrawing) {
    struct Case {
        float flash, opacity;
        std::array<int, 3> red;  // the red box as drawn over white
    } cases[] = {
        {0, 1, {255, 0, 0}},        {1, 1, {255, 255, 255}}, {0.5f, 1, {255, 128, 128}},
        {0, 0.5f, {255, 128, 128}}, {0, 0, {255, 255, 255}}, {0.5f, 0.5f, {255, 191, 191}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flash " << c.flash << ", opacity " << c.opacity);
        load();
        shape("Red").flash = c.flash;
        shape("Red").opacity = c.opacity;
        const test::Picture p = draw(160, 90);
        expectNear(p.at(40, 45), c.red);
        // The look ends with the drawing: the next one is drawn as it is.
        expectNear(p.at(120, 45), {0, 0, 255});
    }
}

}  // namespace
}  // namespace ink
