// Letters from the atlas must read as the whole-line pictures SDL_ttf draws
// (the same place in the box for each alignment, Russian too), shapes that
// sample the atlas must look as plain ones, labels drawn together must share
// one call, and an atlas that fills up must start over without a wrong
// letter on screen.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/platform/Paths.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/SdlPainter.h"
#include "tests/support/Golden.h"

namespace ink {
namespace {

TEST(Utf8, ReadsCodePointsAndMarksBrokenBytes) {
    constexpr char32_t kBad = 0xFFFD;
    const struct {
        const char* text;
        std::vector<char32_t> want;
    } cases[] = {
        {"Az", {U'A', U'z'}},
        {"Жук", {0x416, 0x443, 0x43A}},
        {"5 €", {U'5', U' ', 0x20AC}},
        {"\xF0\x9F\x97\xA1!", {0x1F5E1, U'!'}},  // four bytes
        {"\xD0", {kBad}},                        // cut off at the end
        {"\x80"
         "A",
         {kBad, U'A'}},  // a continuation byte alone
        {"\xE2\x82"
         "A",
         {kBad, kBad, U'A'}},                            // cut off by a plain letter
        {"\xC0\xAF", {kBad, kBad}},                      // an overlong '/'
        {"\xED\xA0\x80", {kBad, kBad, kBad}},            // half of a UTF-16 pair
        {"\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},  // past Unicode
        {"\xFF"
         "b",
         {kBad, U'b'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string_view s(c.text);
        std::vector<char32_t> got;
        for (std::size_t at = 0; at < s.size();) got.push_back(nextCodePoint(s, at));
        EXPECT_EQ(got, c.want);
    }
}

constexpr int kW = 360, kH = 64;

// A software picture of its own, so a painter can be made with any options.
class AtlasText : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_TRUE(surface_);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_TRUE(renderer_);
        const DataDirSearch fonts = findDataDir("fonts", "DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu");
        ASSERT_FALSE(fonts.found.empty());
        fontFile_ = fonts.found + "/DejaVuSans.ttf";
    }
    void TearDown() override {
        for (TTF_Font* f : fonts_) TTF_CloseFont(f);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        TTF_Quit();
    }
    SdlPainter::Options softwareOptions() const { return SdlPainter::optionsFor(renderer_); }
    test::Picture picture(SdlPainter& painter) {
        painter.flush();
        test::Picture p;
        p.w = kW;
        p.h = kH;
        p.rgba.assign(static_cast<std::size_t>(kW * kH * 4), 0);
        EXPECT_EQ(SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), kW * 4), 0);
        return p;
    }
    // The line as one SDL_ttf picture, placed by the rules the painter
    // keeps: left, centred or right in the box, centred vertically.
    test::Picture wholeLine(const char* utf8, Vec2 tl, Vec2 box, int px, SDL_Color c, int align) {
        TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), px);
        EXPECT_TRUE(font);
        fonts_.push_back(font);
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, utf8, c);
        EXPECT_TRUE(line);
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 255));
        const float w = static_cast<float>(line->w), h = static_cast<float>(line->h);
        const float x = align < 0 ? tl.x : align > 0 ? tl.x + box.x - w : tl.x + (box.x - w) * 0.5f;
        SDL_Rect at{static_cast<int>(std::round(x)), static_cast<int>(std::round(tl.y + (box.y - h) * 0.5f)), line->w,
                    line->h};
        SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(line, nullptr, out, &at);
        test::Picture p;
        p.w = kW;
        p.h = kH;
        p.rgba.assign(static_cast<const std::uint8_t*>(out->pixels),
                      static_cast<const std::uint8_t*>(out->pixels) + kW * kH * 4);
        SDL_FreeSurface(line);
        SDL_FreeSurface(out);
        return p;
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string fontFile_;
    std::vector<TTF_Font*> fonts_;
};

const Color kWhite{1, 1, 1, 1};

// Ink (darkness of the red channel) summed: how much of a label is drawn.
long inkOf(const test::Picture& p) {
    long sum = 0;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) sum += 255 - p.at(x, y)[0];
    return sum;
}

TEST_F(AtlasText, ALineLooksAsTheWholeLinePictureDid) {
    const struct {
        const char* text;
        int px;
        int align;
    } cases[] = {
        {"Level 12", 24, -1},  {"Уровень 7: Босс", 28, 0}, {"Hit 100%", 30, 1},
        {"01:25 — x3", 40, 0}, {"jQ,gy", 20, -1},  // ink below the line and left of the pen
    };
    const Vec2 tl{10, 4}, box{kW - 20, kH - 8};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SdlPainter painter(renderer_, softwareOptions());
        painter.clear(kWhite);
        painter.text(c.text, tl, box, static_cast<float>(c.px), Color{0.1f, 0.1f, 0.3f, 1}, c.align);
        const test::Picture got = picture(painter);
        const test::Picture want = wholeLine(c.text, tl, box, c.px, SDL_Color{26, 26, 77, 255}, c.align);
        ASSERT_GT(inkOf(want), 1000);
        EXPECT_EQ(test::differingPixels(got, want), 0);
    }
}

// The rightmost column with any ink, -1 for none.
int inkRight(const test::Picture& p) {
    for (int x = p.w - 1; x >= 0; --x)
        for (int y = 0; y < p.h; ++y)
            if (p.at(x, y)[0] < 128) return x;
    return -1;
}

TEST_F(AtlasText, AKerningPairMovesByWhatSdlTtfSays) {
    constexpr int kPx = 30;
    TTF_Font* font = TTF_OpenFont(fontFile_.c_str(), kPx);
    ASSERT_TRUE(font);
    fonts_.push_back(font);
    const int kern = TTF_GetFontKerningSizeGlyphs32(font, 'A', 'V');
    ASSERT_LT(kern, 0) << "the font should pull V under A";
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    ASSERT_EQ(TTF_GlyphMetrics32(font, 'A', &minx, &maxx, &miny, &maxy, &advance), 0);
    auto rightOf = [&](const char* text) {
        SdlPainter painter(renderer_, softwareOptions());
        painter.clear(kWhite);
        painter.text(text, {10, 0}, {kW - 20, kH}, kPx, {0, 0, 0, 1}, -1);
        return inkRight(picture(painter));
    };
    EXPECT_EQ(rightOf("AV"), rightOf("V") + advance + kern);
}

TEST_F(AtlasText, ShapesSamplingTheAtlasLookAsPlainOnes) {
    auto drawAll = [](SdlPainter& p) {
        p.clear(kWhite);
        p.rect({0, 0}, {kW, kH}, {0.2f, 0.6f, 0.9f, 1});
        p.circle({40, 30}, 20, {0.9f, 0.3f, 0.1f, 0.5f});
        p.text("HP 90", {60, 0}, {120, kH}, 26, {1, 1, 1, 1}, 0);
        p.rect({200, 10}, {100, 40}, {0.1f, 0.1f, 0.1f, 0.7f});
        p.text("Жук", {200, 10}, {100, 40}, 22, {1, 0.9f, 0.2f, 1}, 0);
        p.gradient({300, 0}, {60, kH}, {0, 0, 0, 1}, {1, 1, 1, 1});
    };
    SdlPainter plain(renderer_, softwareOptions());
    drawAll(plain);
    const test::Picture want = picture(plain);
    SdlPainter::Options textured = softwareOptions();
    textured.texturedOpaque = true;
    textured.texturedSeeThrough = true;
    textured.unblendedOpaque = false;
    // As triangles, against the plain painter's rows: the same pixels.
    textured.rowFill = false;
    SdlPainter sampled(renderer_, textured);
    drawAll(sampled);
    const test::Picture got = picture(sampled);
    EXPECT_EQ(test::differingPixels(got, want), 0);
    // Every shape and label in one call, but the software painter's fade,
    // drawn in rows of its own.
    sampled.endFrame();
    plain.endFrame();
    drawAll(sampled);
    sampled.endFrame();
    drawAll(plain);
    plain.endFrame();
    EXPECT_EQ(sampled.lastDrawCalls(), plain.lastDrawCalls() - 4);
}

TEST_F(AtlasText, LabelsDrawnTogetherShareOneCall) {
    SdlPainter painter(renderer_, softwareOptions());
    painter.clear(kWhite);
    painter.rect({0, 0}, {kW, kH}, {0.2f, 0.2f, 0.2f, 1});
    for (int i = 0; i < 10; ++i)
        painter.text(std::to_string(i * 125), {static_cast<float>(i * 36), 0}, {36, kH}, 14, kWhite, 0);
    painter.rect({0, 0}, {10, 10}, {0.9f, 0.2f, 0.2f, 1});
    painter.endFrame();
    EXPECT_EQ(painter.lastDrawCalls(), 3);
}

TEST_F(AtlasText, AFullAtlasStartsOverAndKeepsEveryLabelRight) {
    const char* last = "Сталь 42";
    const Vec2 tl{0, 0}, box{kW, kH};
    SdlPainter fresh(renderer_, softwareOptions());
    fresh.clear(kWhite);
    fresh.text(last, tl, box, 30, {0, 0, 0, 1}, 0);
    const test::Picture want = picture(fresh);

    // Room for a few dozen letters: the sizes below fill it many times over.
    SdlPainter::Options small = softwareOptions();
    small.atlasSize = 96;
    SdlPainter painter(renderer_, small);
    painter.clear(kWhite);
    for (int px = 12; px < 40; px += 3) painter.text("AbcDefGhij", tl, {kW, kH}, static_cast<float>(px), kWhite, 0);
    painter.text(last, tl, box, 30, {0, 0, 0, 1}, 0);
    const test::Picture got = picture(painter);
    EXPECT_GT(painter.atlas().startOvers(), 1);
    EXPECT_EQ(test::differingPixels(got, want), 0);
}

TEST_F(AtlasText, ALabelTooBigForTheAtlasIsCutShortWithAnError) {
    SdlPainter::Options tiny = softwareOptions();
    tiny.atlasSize = 48;
    SdlPainter painter(renderer_, tiny);
    LogCapture capture;
    painter.clear(kWhite);
    painter.text("MWQBDHKN", {0, 0}, {kW, kH}, 30, {0, 0, 0, 1}, -1);
    painter.text("MWQBDHKN", {0, 0}, {kW, kH}, 30, {0, 0, 0, 1}, -1);
    const test::Picture p = picture(painter);
    EXPECT_GT(inkOf(p), 0);
    EXPECT_EQ(capture.errors(), 1u);
    EXPECT_EQ(capture.count("a label is too big for the letters' texture; it is cut short"), 1u);
}

}  // namespace
}  // namespace ink
