// The software painter's shortcuts (opaque runs without blending, fades
// drawn in rows) must leave the picture as the plain triangles
// would: the same pixels covered, see-through colours still mixed, and the
// drawing order kept across runs of each kind.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Painter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlPainter.h"
#include "tests/support/Golden.h"

namespace ink {
namespace {

// Checks pixels in two ways. The SoftwarePainter tests draw through an offscreen Renderer and
// compare chosen points with colours worked out by hand. The RowFill and Layers tests put painters
// with different options on one SDL software renderer, draw the same shapes with each and require
// no differing pixel. Every picture is read back as a copy after a clear, so one painter's frame
// neither shows through nor alters another's. The Layers test also counts calls of its drawing,
// since equal pixels alone can't tell a kept picture from a repainted one.
constexpr int kW = 64, kH = 48;
const Color kWhite{1, 1, 1, 1};

class SoftwarePainter : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        renderer_ = Renderer::offscreen(kW, kH, &error);
        // A fatal failure here keeps the test body from running, so the tests can use renderer_
        // without a check of their own.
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

// Compares red, green and blue but not alpha. The tolerance is inclusive and absorbs rounding:
// half of 255 is 127.5, which may come out as 127 or 128.
bool near(const std::array<int, 4>& got, std::array<int, 3> want, int tolerance = 2) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[c] - want[c]) > tolerance) return false;
    return true;
}

TEST_F(SoftwarePainter, KeepsTheOrderAcrossOpaqueAndSeeThroughShapes) {
    painter().rect({0, 0}, {kW, kH}, {1, 0, 0, 0.5f});        // pink over all of it
    painter().rect({0, 0}, {kW / 2, kH}, {0, 0, 1, 1});       // opaque blue on the left half
    // Half red over opaque blue gives about (128, 0, 127). Were this drawn before the blue
    // rectangle, the probe at (8, 4) would read plain blue.
    painter().rect({0, 0}, {kW / 4, kH}, {1, 0, 0, 0.5f});    // red mixed into the blue
    // Covers rows 24 to 47 only, so the three probes on row 4 still see the earlier shapes and the
    // one on row 46 must be pure green.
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
        // A row takes its colour at its centre. Row 0 has t = 0.5 / 48, about 0.01, giving red 3
        // and blue 252; row 24 gives red 130 and blue 125.
        const float t = (static_cast<float>(y) + 0.5f) / kH;
        const int red = static_cast<int>(std::lround(t * 255)), blue = static_cast<int>(std::lround((1 - t) * 255));
        EXPECT_TRUE(near(p.at(0, y), {red, 0, blue}));
        EXPECT_TRUE(near(p.at(kW - 1, y), {red, 0, blue}));
    }
    // Without this clear the half-black fade would mix with the red and blue one. Over white it
    // gives 127.5 on every row, as both ends have the same colour.
    painter().clear(kWhite);
    painter().gradient({0, 0}, {kW, kH}, {0, 0, 0, 0.5f}, {0, 0, 0, 0.5f});
    p = picture();
    EXPECT_TRUE(near(p.at(kW / 2, kH / 2), {128, 128, 128}));
}

// Shapes filled as rows of spans cover exactly the pixels SDL's own
// triangles would, at fractional corners, turned, thin, partly or wholly
// off the picture, see-through, and as a dot smaller than a pixel.
TEST(RowFill, CoversThePixelsTheTrianglesWould) {
    constexpr int w = 96, h = 64;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(r);
    // Only rowFill differs between two calls with the same shapes. Each call makes its own
    // painter, so nothing queued or kept by one run reaches the next, and the flush comes before
    // the read so that the pixels include every shape.
    const auto draw = [&](bool rows, const std::function<void(Painter&)>& shapes) {
        SdlPainter::Options o = SdlPainter::optionsFor(r);
        o.rowFill = rows;
        SdlPainter p(r, o);
        p.clear(kWhite);
        shapes(p);
        p.flush();
        test::Picture pic;
        pic.w = w;
        pic.h = h;
        pic.rgba.assign(static_cast<std::size_t>(w * h * 4), 0);
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, pic.rgba.data(), w * 4), 0);
        return pic;
    };
    const Color ink{0.1f, 0.2f, 0.7f, 1}, glass{0.9f, 0.1f, 0.1f, 0.4f};
    const struct {
        const char* name;
        std::function<void(Painter&)> shapes;
    } cases[] = {
        {"box at fractional corners",
         [&](Painter& p) {
             p.rect({3.4f, 5.6f}, {40.3f, 20.5f}, ink);
         }},
        {"turned box",
         [&](Painter& p) {
             p.quad({10.2f, 4.7f}, {60.9f, 20.1f}, {50.5f, 50.3f}, {2.1f, 35.8f}, ink);
         }},
        {"hill with a sloping top",
         [&](Painter& p) {
             // Reaches past the left edge and below the bottom row (70 against a height of 64), so
             // the rows have to be clipped on two sides.
             p.quad({-5.5f, 20.2f}, {47.7f, 9.9f}, {47.7f, 70}, {-5.5f, 70}, ink);
         }},
        {"circle",
         [&](Painter& p) {
             p.circle({30.3f, 30.7f}, 17.2f, ink);
         }},
        {"flat ellipse",
         [&](Painter& p) {
             p.ellipse({50, 20.5f}, {30.5f, 2.2f}, ink);
         }},
        {"diagonal limb",
         [&](Painter& p) {
             p.capsule({8.8f, 55.1f}, {80.4f, 6.3f}, 5.6f, ink);
         }},
        {"thin limb",
         [&](Painter& p) {
             p.capsule({20, 10}, {21, 60}, 0.7f, ink);
         }},
        {"off the picture",
         [&](Painter& p) {
             // The circle's centre is off the picture, but its radius of 20 exceeds the 12.8 to
             // the corner, so a piece shows. The limb starts inside and leaves; the box lies
             // wholly outside.
             p.circle({-10, -8}, 20, ink);
             p.capsule({90, 30}, {140, 80}, 9, ink);
             p.rect({200, 200}, {10, 10}, ink);
         }},
        {"see-through over opaque",
         [&](Painter& p) {
             p.rect({0, 0}, {60, 40}, ink);
             // Straddles the right and bottom edges of the box. With a see-through colour, a pixel
             // filled twice would mix twice and show as a difference.
             p.circle({50, 32}, 21.5f, glass);
             p.capsule({5, 60}, {90, 2}, 7.3f, glass);
         }},
        {"a dot under a pixel",
         [&](Painter& p) {
             p.circle({12.6f, 12.4f}, 0.3f, ink);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::Picture triangles = draw(false, c.shapes);
        const test::Picture rows = draw(true, c.shapes);
        EXPECT_EQ(test::differingPixels(rows, triangles), 0);
        long inked = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) inked += triangles.at(x, y)[0] != 255;
        // The dot fits inside pixel (12, 12) and need not light it; here only the agreement of the
        // two ways counts.
        if (std::string(c.name) != "a dot under a pixel") {
            EXPECT_GT(inked, 0) << "the case draws something";
        }
    }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

// A layer kept as a picture shows what painting it in place shows, and is
// painted again only when its key changes or a look is on.
TEST(Layers, APictureShowsWhatPaintingInPlaceDoesAndIsPaintedOnlyForANewKey) {
    constexpr int w = 96, h = 64;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(r);
    SdlPainter::Options o = SdlPainter::optionsFor(r);
    // Off for both painters below, which leaves layerPictures as the only option that differs
    // between them.
    o.rowFill = false;
    const auto read = [&](SdlPainter& p) {
        p.flush();
        test::Picture pic;
        pic.w = w;
        pic.h = h;
        pic.rgba.assign(static_cast<std::size_t>(w * h * 4), 0);
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, pic.rgba.data(), w * 4), 0);
        return pic;
    };
    int painted = 0;
    const Vec2 at{12, 9};
    const auto drawing = [&](Painter& p, Vec2 origin, float scale) {
        ++painted;
        // Moves and scales a point relative to the layer's corner, so the drawing can be placed at
        // whatever origin and scale it is given. With origin (0, 0) and scale 2, (30, 30) becomes
        // (36, 42); with origin at and scale 1 it stays put.
        const auto place = [&](Vec2 q) { return origin + (q - at) * scale; };
        p.circle(place({30, 30}), 14 * scale, {0.8f, 0.2f, 0.1f, 1});
        p.ellipse(place({60, 20}), Vec2{18, 4} * scale, {0.1f, 0.5f, 0.2f, 1});
        p.capsule(place({20, 50}), place({70, 40}), 4 * scale, {0.2f, 0.2f, 0.6f, 1});
    };
    const auto frame = [&](SdlPainter& p, std::uint64_t key, Painter::Look look = {}) {
        p.clear(kWhite);
        p.setLook(look);
        // The address of drawing is the same in every frame, so only the key tells one version
        // from the next. The shapes all lie inside the box from (12, 9) to (82, 59).
        p.layer(&drawing, key, at, {70, 50}, 1, drawing);
        p.setLook({});
        p.endFrame();
        return read(p);
    };
    SdlPainter::Options inPlace = o;
    inPlace.layerPictures = false;
    SdlPainter reference(r, inPlace);
    const test::Picture want = frame(reference, 1);
    EXPECT_EQ(painted, 1);

    o.layerPictures = true;
    SdlPainter layered(r, o);
    // Starts the count afresh, so the checks that follow count the layered painter's calls without
    // the reference's.
    painted = 0;
    EXPECT_EQ(test::differingPixels(frame(layered, 1), want), 0);
    EXPECT_EQ(test::differingPixels(frame(layered, 1), want), 0);
    EXPECT_EQ(painted, 1) << "the same key shows the picture kept";
    frame(layered, 2);
    EXPECT_EQ(painted, 2) << "a new key paints it again";
    // The key stays 2, so the extra painting can come only from the flash.
    const test::Picture flashed = frame(layered, 2, {.flash = 0.5f});
    EXPECT_EQ(painted, 3) << "a look paints in place";
    // The reference paints here too and raises the count again, which is why painted is checked
    // before this line.
    EXPECT_EQ(test::differingPixels(flashed, frame(reference, 2, {.flash = 0.5f})), 0);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace ink
