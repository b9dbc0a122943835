/*
 * Draws a scene off screen and holds the pixels against a stored PNG. draw() makes the renderer
 * and has to come first, because compare() saves through that same renderer when updating.
 * Otherwise compare() loads the stored picture, demands equal sizes, counts the differing pixels
 * and judges their share of the whole.
 */
#include "tests/support/Golden.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <cstring>

namespace ink::test {
namespace {

// A channel may differ by this much (anti-aliased text edges, rounding)...
constexpr int kChannelTolerance = 24;
// ...and this share of pixels may differ by more.
constexpr double kPixelTolerance = 0.004;

}  // namespace

bool loadPng(const std::string& path, Picture& out) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return false;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    out.w = c->w;
    out.h = c->h;
    out.rgba.resize(static_cast<std::size_t>(c->w) * static_cast<std::size_t>(c->h) * 4);
    // Rows are copied one by one because a surface's pitch may exceed its width times 4, while the
    // rows of a Picture are packed.
    for (int y = 0; y < c->h; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(c->w) * 4,
                    static_cast<std::uint8_t*>(c->pixels) + y * c->pitch, static_cast<std::size_t>(c->w) * 4);
    SDL_FreeSurface(c);
    return true;
}

// Walks the size of `got` and reads `want` at the same places, so the sizes must match; compare()
// asserts that first.
long differingPixels(const Picture& got, const Picture& want) {
    long off = 0;
    for (int y = 0; y < got.h; ++y)
        for (int x = 0; x < got.w; ++x) {
            const auto a = got.at(x, y), b = want.at(x, y);
            // Alpha is left out, and a pixel counts once however many channels are off: a
            // difference of 24 passes, 25 counts.
            for (int c = 0; c < 3; ++c)
                if (std::abs(a[c] - b[c]) > kChannelTolerance) {
                    ++off;
                    break;
                }
        }
    return off;
}

bool withinTolerance(long differing, const Picture& p) {
    // A 100 by 100 picture passes with 40 differing pixels (40 / 10000 = 0.004) and fails with 41.
    return static_cast<double>(differing) / (static_cast<double>(p.w) * p.h) <= kPixelTolerance;
}

std::array<int, 4> Picture::at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Picture GoldenFixture::draw(int w, int h) {
    std::string error;
    renderer = Renderer::offscreen(w, h, &error);
    EXPECT_TRUE(renderer) << error;
    Picture p;
    if (!renderer) return p;
    frames(2);
    renderer->draw(scene());
    EXPECT_TRUE(renderer->readPixels(p.rgba, p.w, p.h));
    return p;
}

void GoldenFixture::compare(const Picture& got, const std::string& name) {
    const std::string path = goldenDir_ + "/" + name + ".png";
    // Only the variable's presence matters, so even a value of 0 writes the picture and skips the
    // comparison.
    if (std::getenv("INK_UPDATE_GOLDEN")) {
        ASSERT_TRUE(renderer->savePng(path));
        return;
    }
    Picture want;
    ASSERT_TRUE(loadPng(path, want)) << "no golden picture " << path << " (INK_UPDATE_GOLDEN=1 writes it)";
    ASSERT_EQ(got.w, want.w);
    ASSERT_EQ(got.h, want.h);
    const long off = differingPixels(got, want);
    EXPECT_TRUE(withinTolerance(off, got)) << off << " pixels differ in " << name;
}

}  // namespace ink::test
