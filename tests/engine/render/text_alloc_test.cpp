// A frame of labels, once their letters are in the atlas, costs no heap
// allocation: ten labels a frame on every map's HUD add up.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/render/SdlPainter.h"
#include "tests/support/AllocationCounter.h"

namespace ink {
namespace {

void hudFrame(SdlPainter& p) {
    p.clear({0.9f, 0.9f, 0.9f, 1});
    const char* labels[] = {"01:25", "x3", "Уровень 7", "Attack", "Jump", "Launch"};
    float x = 0;
    for (const char* label : labels) {
        p.rect({x, 0}, {50, 30}, {0.1f, 0.1f, 0.1f, 0.6f});
        p.text(label, {x, 0}, {50, 30}, 18, {1, 1, 1, 1}, 0);
        x += 52;
    }
    p.endFrame();
}

TEST(TextAllocations, AFrameOfKnownLabelsAllocatesNothing) {
    ASSERT_EQ(TTF_Init(), 0);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 40, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    {
        SdlPainter painter(renderer);
        hudFrame(painter);  // the letters go into the atlas
        hudFrame(painter);
        long allocations = 0;
        {
            test::AllocationCounter counter;
            hudFrame(painter);
            allocations = counter.count();
        }
        EXPECT_EQ(allocations, 0);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    TTF_Quit();
}

}  // namespace
}  // namespace ink
