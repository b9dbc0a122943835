// Pictures drawn by the software renderer compared with committed ones,
// pixel by pixel with a tolerance. INK_UPDATE_GOLDEN=1 rewrites them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <cstring>
#include <cstdlib>

#include "engine/render/Painter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

// A channel may differ by this much (anti-aliased text edges, rounding)...
constexpr int kChannelTolerance = 24;
// ...and this share of pixels may differ by more.
constexpr double kPixelTolerance = 0.004;

struct Picture {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    std::array<int, 4> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

bool loadPng(const std::string& path, Picture& out) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return false;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    out.w = c->w;
    out.h = c->h;
    out.rgba.resize(static_cast<std::size_t>(c->w) * static_cast<std::size_t>(c->h) * 4);
    for (int y = 0; y < c->h; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(c->w) * 4,
                    static_cast<std::uint8_t*>(c->pixels) + y * c->pitch, static_cast<std::size_t>(c->w) * 4);
    SDL_FreeSurface(c);
    return true;
}

class Golden : public test::SceneFixture {
protected:
    Picture draw(int w, int h) {
        std::string error;
        renderer = Renderer::offscreen(w, h, &error);
        EXPECT_TRUE(renderer) << error;
        Picture p;
        if (!renderer) return p;
        frames(2);  // first runs, then the director places the camera
        renderer->draw(scene());
        EXPECT_TRUE(renderer->readPixels(p.rgba, p.w, p.h));
        return p;
    }

    void compare(const Picture& got, const std::string& name) {
        const std::string path = std::string(INK_GOLDEN_DIR) + "/" + name + ".png";
        if (std::getenv("INK_UPDATE_GOLDEN")) {
            ASSERT_TRUE(renderer->savePng(path));
            return;
        }
        Picture want;
        ASSERT_TRUE(loadPng(path, want)) << "no golden picture " << path << " (INK_UPDATE_GOLDEN=1 writes it)";
        ASSERT_EQ(got.w, want.w);
        ASSERT_EQ(got.h, want.h);
        long off = 0;
        for (int y = 0; y < got.h; ++y)
            for (int x = 0; x < got.w; ++x) {
                const auto a = got.at(x, y), b = want.at(x, y);
                for (int c = 0; c < 3; ++c)
                    if (std::abs(a[c] - b[c]) > kChannelTolerance) {
                        ++off;
                        break;
                    }
            }
        EXPECT_LE(static_cast<double>(off) / (got.w * got.h), kPixelTolerance) << off << " pixels differ in " << name;
    }

    std::unique_ptr<Renderer> renderer;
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
    const Picture p = draw(160, 90);
    ASSERT_EQ(p.w, 160);
    // Probes that say what the picture means, before the pixel comparison.
    EXPECT_GT(p.at(80, 5)[0], 200);    // sky
    EXPECT_LT(p.at(80, 85)[0], 90);    // ground
    EXPECT_LT(p.at(65, 50)[0], 40);    // the figure's body, black
    const auto red = p.at(80 + 30, 45);  // layer 15, drawn only by the overlay
    EXPECT_GT(red[0], 150);
    EXPECT_LT(red[1], 60);
    compare(p, "world");

    // Without the overlay camera the finishing layer is not drawn at all.
    scene().find("Finishing Render")->setActive(false);
    const Picture q = draw(160, 90);
    EXPECT_GT(q.at(110, 45)[1], 200);
}

TEST_F(Golden, HudWithCyrillicLabel) {
    loadSceneJson(R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
       "children": [{"template": "HUD"},
         {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
            "anchoredPosition": [40, -200], "sizeDelta": [400, 40]}, {"type": "Image", "color": [0.8, 0.1, 0.1, 1], "fillAmount": 0.5}]}]}
    ]})");
    const Picture p = draw(320, 180);
    // Half the bar is filled: red at a quarter of its length, background at
    // three quarters.
    EXPECT_GT(p.at(12 + 16, 37)[0], 150);
    EXPECT_LT(p.at(12 + 16, 37)[1], 60);
    EXPECT_GT(p.at(12 + 50, 37)[1], 200);
    compare(p, "hud");
}

}  // namespace
}  // namespace ink
