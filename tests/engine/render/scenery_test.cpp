// Backdrops and the look of figures and weapons, read off the software
// renderer's pixels: parallax, repeating skylines, the sky's fade, the
// ground's speckles, the figure's facing cue and weapons as shapes.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Object.h"
#include "tests/support/Golden.h"

namespace ink {
namespace {

// 160 x 90 pixels through an orthographic size of 3: 15 pixels a unit, the
// picture 10.7 units wide.
constexpr int kW = 160, kH = 90;
constexpr float kPpu = 15;

std::string camera(float x) {
    return R"({"name": "Main Camera", "position": [)" + std::to_string(x) +
           R"(, 0, -10], "components": [{"type": "Camera", "orthographicSize": 3, "background": [1, 1, 1, 1]}, {"type": "CameraDirector"}]})";
}

class Scenery : public test::GoldenFixture {
protected:
    Scenery() : GoldenFixture(INK_GOLDEN_DIR) {}
    void load(float cameraX, const std::string& objects) {
        loadSceneJson(R"({"objects": [)" + camera(cameraX) + ", " + objects + "]}");
    }
    static bool red(const std::array<int, 4>& c) { return c[0] > 200 && c[1] < 60 && c[2] < 60; }
    static bool white(const std::array<int, 4>& c) { return c[0] > 240 && c[1] > 240 && c[2] > 240; }
    // The left edge, in pixels, of the first red column on row y.
    static int firstRed(const test::Picture& p, int y) {
        for (int x = 0; x < p.w; ++x)
            if (red(p.at(x, y))) return x;
        return -1;
    }
};

// A red post at x = 0 of its layer, seen with the camera moved 4 units to the
// right: the world moves 4 units to the left, a layer of parallax f only 4 f.
TEST_F(Scenery, ALayerKeepsUpWithItsShareOfTheCamerasTravel) {
    struct Case {
        const char* parallax;
        float moved;  // units the post moves left on screen
    } cases[] = {{"[1, 1]", 4}, {"[0.5, 1]", 2}, {"[0.25, 1]", 1}, {"[0, 1]", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parallax);
        const std::string post = R"({"name": "Post", "components": [{"type": "ShapeRenderer", "size": [0.4, 2],
            "color": [1, 0, 0, 1], "parallax": )" +
                                 std::string(c.parallax) + "}]}";
        load(4, post);
        const test::Picture p = draw(kW, kH);
        const float expectedLeft = kW / 2.0f + (-0.2f - c.moved) * kPpu;
        EXPECT_NEAR(firstRed(p, kH / 2), expectedLeft, 1.5f);
    }
}

// A stretch of hills that repeats covers the picture from edge to edge
// however far the camera has gone, either way; drawn once, it is left behind.
TEST_F(Scenery, ARepeatingSkylineCoversTheViewWhereverTheCameraIs) {
    struct Case {
        float cameraX;
        float period;
        bool covered;
    } cases[] = {{0, 6, true}, {1000, 6, true}, {-1000, 6, true}, {37.3f, 6, true}, {1000, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera at " << c.cameraX << ", period " << c.period);
        load(c.cameraX, R"({"name": "Hills", "components": [{"type": "Silhouette", "points": [[-3, 1], [0, 2], [3, 1]],
            "base": -3, "color": [1, 0, 0, 1], "period": )" +
                            std::to_string(c.period) + R"(, "parallax": [0.5, 1]}]})");
        const test::Picture p = draw(kW, kH);
        // One row under the lowest point of the outline.
        const int row = kH / 2 - static_cast<int>(0.5f * kPpu);
        EXPECT_EQ(red(p.at(0, row)), c.covered);
        EXPECT_EQ(red(p.at(kW / 2, row)), c.covered);
        EXPECT_EQ(red(p.at(kW - 1, row)), c.covered);
        // Above the outline's peak the sky shows.
        EXPECT_TRUE(white(p.at(kW / 2, kH / 2 - static_cast<int>(2.3f * kPpu))));
    }
}

TEST_F(Scenery, TheSkyFadesToItsHorizonAndHoldsBelowIt) {
    load(
        0,
        R"({"name": "Sky", "components": [{"type": "Sky", "top": [0, 0, 1, 1], "bottom": [1, 0, 0, 1], "horizon": -1}]})");
    const test::Picture p = draw(kW, kH);
    EXPECT_GT(p.at(80, 0)[2], 230);  // the top colour at the top
    EXPECT_LT(p.at(80, 0)[0], 25);
    const auto half = p.at(80, (kH / 2 + static_cast<int>(kPpu)) / 2);  // half way down to the horizon
    EXPECT_NEAR(half[0], 128, 24);
    EXPECT_NEAR(half[2], 128, 24);
    EXPECT_TRUE(red(p.at(80, kH / 2 + static_cast<int>(kPpu) + 2)));  // under the horizon
    EXPECT_TRUE(red(p.at(80, kH - 1)));
}

TEST_F(Scenery, SpecklesAreTheSameEveryTimeForASeedAndOtherForAnother) {
    const auto speckles = [](int seed) {
        return R"({"name": "Pebbles", "components": [{"type": "Speckles", "size": [10, 5], "count": 30,
            "radius": [0.1, 0.3], "color": [0, 0, 0, 1], "seed": )" +
               std::to_string(seed) + "}]}";
    };
    load(0, speckles(3));
    const test::Picture a = draw(kW, kH);
    const test::Picture again = draw(kW, kH);
    load(0, speckles(4));
    const test::Picture other = draw(kW, kH);
    EXPECT_EQ(test::differingPixels(a, again), 0);
    EXPECT_GT(test::differingPixels(a, other), kW * kH / 50);
    // Something was strewn at all.
    EXPECT_GT(test::differingPixels(a, test::Picture{std::vector<std::uint8_t>(a.rgba.size(), 255), kW, kH}), 100);
}

// The headband's tails stream out behind the head: to the left of a figure
// that faces right, to the right of one turned round, whether by a mirroring
// scale (the enemies) or a half turn about y (the player).
TEST_F(Scenery, TheHeadbandTrailsBehindTheWayTheFigureFaces) {
    struct Case {
        const char* turn;
        bool facesRight;
    } cases[] = {{"", true}, {R"(, "scale": [-1, 1])", false}, {R"(, "rotation": [0, 180, 0])", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        load(0,
             R"({"name": "Fighter")" + std::string(c.turn) + R"(, "components": [{"type": "Figure", "headRadius": 0.5,
            "band": [1, 0, 0, 1], "color": [0, 0, 0, 1]}],
            "children": [{"name": "Bones", "children": [{"name": "Hip", "children": [{"name": "Head", "position": [0, 1]}]}]}]})");
        const test::Picture p = draw(kW, kH);
        // The upper tail ends 1.9 head radii behind the head's centre, well
        // past the head; nothing red lies as far in front.
        const int row = static_cast<int>(kH / 2 - 1.1f * kPpu);
        const int behind = static_cast<int>(kW / 2 + (c.facesRight ? -0.9f : 0.9f) * kPpu);
        const int ahead = static_cast<int>(kW / 2 + (c.facesRight ? 0.9f : -0.9f) * kPpu);
        EXPECT_TRUE(red(p.at(behind, row))) << "no tail behind the head";
        EXPECT_TRUE(white(p.at(ahead, row))) << "something in front of the head";
    }
}

// A weapon lies along its object's x with the grip at the -x end: the hilt
// in the trim colour there, the blade or head in the weapon's colour at the
// far end, so a stage's colour and size show where they should.
TEST_F(Scenery, AWeaponsGripIsAtTheHandAndItsBladeAtTheFarEnd) {
    for (const char* shape : {"Sword", "Axe", "Spear"}) {
        SCOPED_TRACE(shape);
        load(0, R"({"name": "Weapon", "position": [-2, 0], "components": [{"type": "ShapeRenderer", "shape": ")" +
                    std::string(shape) +
                    R"(", "size": [4, 0.3], "offset": [2, 0], "color": [1, 0, 0, 1], "trim": [0, 0, 1, 1]}]})");
        const test::Picture p = draw(kW, kH);
        const auto grip = p.at(kW / 2 - static_cast<int>(1.8f * kPpu), kH / 2);
        EXPECT_GT(grip[2], 200) << "the grip is not in the trim colour";
        EXPECT_LT(grip[0], 60);
        // The far end: the sword's point and the spear's head on the line,
        // the axe's head just above it.
        const float up = std::string(shape) == "Axe" ? 0.4f : 0;
        EXPECT_TRUE(red(p.at(kW / 2 + static_cast<int>(1.5f * kPpu), kH / 2 - static_cast<int>(up * kPpu))));
        EXPECT_TRUE(white(p.at(kW / 2 + static_cast<int>(2.3f * kPpu), kH / 2))) << "drawn past its length";
    }
}

}  // namespace
}  // namespace ink
