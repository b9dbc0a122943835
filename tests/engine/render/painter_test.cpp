// The software painter's shortcuts (opaque runs without blending, fades
// drawn in rows) must leave the picture as the plain triangles
// would: the same pixels covered, see-through colours still mixed, and the
// drawing order kept across runs of each kind.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Painter.h"
#include "engine/render/Renderer.h"
#include "tests/support/Golden.h"

namespace ink {
namespace {

constexpr int kW = 64, kH = 48;
const Color kWhite{1, 1, 1, 1};

class SoftwarePainter : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        renderer_ = Renderer::offscreen(kW, kH, &error);
        ASSERT_TRUE(renderer_) << error;
        renderer_->painter().clear(kWhite);
    }
    Painter& painter() { return renderer_->painter(); }
    test::Picture picture() {
        test::Picture p;
        EXPECT_TRUE(renderer_->readPixels(p.rgba, p.w, p.h));
        return p;
    }
    std::unique_ptr<Renderer> renderer_;
};

bool near(const std::array<int, 4>& got, std::array<int, 3> want, int tolerance = 2) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - want[c]) > tolerance) return false;
    return true;
}

TEST_F(SoftwarePainter, KeepsTheOrderAcrossOpaqueAndSeeThroughShapes) {
    painter().rect({0, 0}, {kW, kH}, {1, 0, 0, 0.5f});   // pink over all of it
    painter().rect({0, 0}, {kW / 2, kH}, {0, 0, 1, 1});  // opaque blue on the left half
    painter().rect({0, 0}, {kW / 4, kH}, {1, 0, 0, 0.5f});  // red mixed into the blue
    painter().rect({0, kH / 2}, {kW, kH / 2}, {0, 1, 0, 1});  // opaque green last, under nothing
    const test::Picture p = picture();
    EXPECT_TRUE(near(p.at(kW / 8, 4), {128, 0, 127}));
    EXPECT_TRUE(near(p.at(kW * 3 / 8, 4), {0, 0, 255}));
    EXPECT_TRUE(near(p.at(kW * 3 / 4, 4), {255, 128, 128}));
    EXPECT_TRUE(near(p.at(kW / 8, kH - 2), {0, 255, 0}));
}

TEST_F(SoftwarePainter, AFadeRunsDownThePictureAndASeeThroughOneStillMixes) {
    painter().gradient({0, 0}, {kW, kH}, {0, 0, 1, 1}, {1, 0, 0, 1});
    test::Picture p = picture();
    for (int y : {0, kH / 4, kH / 2, kH - 1}) {
        SCOPED_TRACE(testing::Message() << "row " << y);
        const float t = (static_cast<float>(y) + 0.5f) / kH;
        const int red = static_cast<int>(std::lround(t * 255)), blue = static_cast<int>(std::lround((1 - t) * 255));
        EXPECT_TRUE(near(p.at(0, y), {red, 0, blue}));
        EXPECT_TRUE(near(p.at(kW - 1, y), {red, 0, blue}));
    }
    painter().clear(kWhite);
    painter().gradient({0, 0}, {kW, kH}, {0, 0, 0, 0.5f}, {0, 0, 0, 0.5f});
    p = picture();
    EXPECT_TRUE(near(p.at(kW / 2, kH / 2), {128, 128, 128}));
}

}  // namespace
}  // namespace ink
