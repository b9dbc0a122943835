// Light rays fading by the camera's distance: the curve read in the x-y
// plane, held past its ends, the colour kept, and the distance written out
// on the developer key only.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Input.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Object.h"
#include "game/effects/GodraysHelper.h"
#include "tests/support/SceneFixture.h"

using namespace ink;

namespace {

std::string sceneWithRayAt(float x, float y, float z) {
    return R"({"objects": [
      {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "Ray", "position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + R"(],
       "components": [{"type": "ShapeRenderer", "color": [1, 0.9, 0.6, 0.5]},
         {"type": "GodraysHelper", "intensivityByDistanceToCamera": [[2, 0.1], [10, 0.5], [20, 0.9]]}]}]})";
}

class Godrays : public test::SceneFixture {
protected:
    Godrays() : SceneFixture(INK_CONTENT_DIR, /*dev=*/true) {}
    const ShapeRenderer& ray() { return *scene().find("Ray")->get<ShapeRenderer>(); }
};

TEST_F(Godrays, AlphaFollowsTheCurveOfTheCamerasDistance) {
    struct Case {
        float x, y, z;
        float alpha;
    } cases[] = {
        {0, 0, 0, 0.1f},                      // before the first point: held
        {2, 0, 0, 0.1f},  {6, 0, 0, 0.3f},    // half way between two points
        {0, -6, 0, 0.3f},                     // height counts as much as width
        {6, 0, 25, 0.3f},                     // depth does not count
        {15, 0, 0, 0.7f}, {-40, 0, 0, 0.9f},  // past the last point: held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.z);
        loadSceneJson(sceneWithRayAt(c.x, c.y, c.z));
        frames(2);
        EXPECT_NEAR(ray().color.a, c.alpha, 1e-4f);
        EXPECT_FLOAT_EQ(ray().color.r, 1);
        EXPECT_FLOAT_EQ(ray().color.g, 0.9f);
        EXPECT_FLOAT_EQ(ray().color.b, 0.6f);
    }
}

TEST_F(Godrays, TheRayFadesAsTheCameraComesCloser) {
    loadSceneJson(sceneWithRayAt(20, 0, 0));
    frames(1);
    EXPECT_NEAR(ray().color.a, 0.9f, 1e-4f);
    scene().find("Main Camera")->transform().setPosition({14, 0, -10});
    frames(1);
    EXPECT_NEAR(ray().color.a, 0.3f, 1e-4f);
}

TEST_F(Godrays, TheDeveloperKeyWritesTheDistance) {
    loadSceneJson(sceneWithRayAt(6, 8, 0));
    frames(1);
    EXPECT_FALSE(log.contains("10"));
    Input::press(Key::B);
    frames(1);
    Input::release(Key::B);
    EXPECT_EQ(log.count("10"), 1u);
}

}  // namespace
