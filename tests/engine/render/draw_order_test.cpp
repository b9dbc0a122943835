// Drawings of one sorting order go in scene order, however the scene came
// to be as it is: reparented, grown at run time, reordered by a changed
// sorting order; and steady frames draw without walking the scene.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Scenery.h"
#include "engine/render/Shapes.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneOrder.h"
#include "engine/scene/SceneRoster.h"
#include "tests/support/Golden.h"

namespace ink {
namespace {

constexpr std::array<int, 3> kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255};

class DrawOrder : public test::GoldenFixture {
protected:
    DrawOrder() : GoldenFixture(INK_GOLDEN_DIR) {}
    // Two boxes of one sorting order on one spot, Back first in the scene,
    // so Front covers it; the same again for two particle systems on the
    // left, each showing one big dot.
    void load() {
        loadSceneJson(R"({"objects": [
            {"name": "Main Camera", "position": [0, 0, -10], "components": [
              {"type": "Camera", "orthographicSize": 3, "background": [1, 1, 1, 1]}, {"type": "CameraDirector"}]},
            {"name": "Back", "components": [{"type": "ShapeRenderer", "size": [2, 2], "color": [1, 0, 0, 1]}]},
            {"name": "Front", "components": [{"type": "ShapeRenderer", "size": [2, 2], "color": [0, 1, 0, 1]}]},
            {"name": "Dot Back", "position": [-3, 0], "components": [)" +
                      dot("[1, 0, 0, 1]") + R"(]},
            {"name": "Dot Front", "position": [-3, 0], "components": [)" +
                      dot("[0, 1, 0, 1]") + R"(]}]})");
    }
    static std::string dot(const char* color) {
        return R"({"type": "ParticleSystem", "looping": true, "duration": 100, "startLifetime": [100, 100],
                   "startSpeed": [0, 0], "startSize": [1.5, 1.5], "fadeOut": false, "startColor": )" +
               std::string(color) + R"(, "bursts": [{"time": 0, "count": 1}]})";
    }
    Object& box(const char* name, Object* parent, Color color) {
        Object& o = scene().createObject(name, parent);
        auto& s = o.add<ShapeRenderer>();
        s.size = {2, 2};
        s.color = color;
        return o;
    }
    Object& at(const char* path) { return *scene().find(path); }
    static void expectColor(const test::Picture& p, int x, int y, std::array<int, 3> want) {
        const auto got = p.at(x, y);
        for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(got[i] - want[i]), 3) << "channel " << i << " at " << x;
    }
};

TEST_F(DrawOrder, TiesGoInSceneOrderAfterTheSceneChanges) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::array<int, 3> box, dot;
    } cases[] = {
        {"as loaded", [] {}, kGreen, kGreen},
        {"the first moved under the second",
         [this] {
             at("Back").setParent(&at("Front"));
             at("Dot Back").setParent(&at("Dot Front"));
         },
         kRed, kRed},
        {"the second moved under the first, still after it",
         [this] {
             at("Front").setParent(&at("Back"));
             at("Dot Front").setParent(&at("Dot Back"));
         },
         kGreen, kGreen},
        {"the first moved under the second and out again, as the last root",
         [this] {
             for (const char* name : {"Back", "Dot Back"}) {
                 at(name).setParent(&at("Front"));
                 at(name).setParent(nullptr);
             }
         },
         kRed, kRed},
        // Activated last but earlier in the scene: an order of activation
        // would put it on top.
        {"a sibling added under the first",
         [this] {
             box("Blue", &at("Back"), {0, 0, 1, 1});
             scene().instantiate(at("Dot Back"), {-3, 0, 0}, {}, &at("Dot Back")).get<ParticleSystem>()->startColor = {
                 ColorRange::Mode::Color, {0, 0, 1, 1}, {0, 0, 1, 1}};
         },
         kGreen, kGreen},
        {"a sibling added as the last root",
         [this] {
             box("Blue", nullptr, {0, 0, 1, 1});
             scene().instantiate(at("Dot Back"), {-3, 0, 0}, {}).get<ParticleSystem>()->startColor = {
                 ColorRange::Mode::Color, {0, 0, 1, 1}, {0, 0, 1, 1}};
         },
         kBlue, kBlue},
        {"the first given a higher sorting order", [this] { at("Back").get<ShapeRenderer>()->sortingOrder = 1; }, kRed,
         kGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load();
        draw(160, 90);
        c.change();
        const test::Picture p = draw(160, 90);
        expectColor(p, 80, 45, c.box);
        expectColor(p, 35, 45, c.dot);
    }
}

TEST_F(DrawOrder, ASortingOrderChangedBetweenFramesTakesEffectAndCanBeUndone) {
    load();
    draw(160, 90);
    ShapeRenderer& back = *at("Back").get<ShapeRenderer>();
    const std::array<int, 3> want[] = {kRed, kGreen, kRed};
    const int orders[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(orders[i]);
        back.sortingOrder = orders[i];
        frames(1);
        renderer->draw(scene());
        test::Picture p;
        ASSERT_TRUE(renderer->readPixels(p.rgba, p.w, p.h));
        expectColor(p, 80, 45, want[i]);
    }
}

TEST_F(DrawOrder, SteadyFramesWalkNoSceneAndReorderNothing) {
    load();
    draw(160, 90);
    const std::uint64_t walks = SceneOrder::walks();
    const std::uint64_t drawables = Drawable::running().rekeys();
    const std::uint64_t cameras = Camera::running().rekeys();
    const std::uint64_t particles = ParticleSystem::running().rekeys();
    for (int i = 0; i < 10; ++i) {
        frames(1);
        renderer->draw(scene());
    }
    EXPECT_EQ(SceneOrder::walks(), walks);
    EXPECT_EQ(Drawable::running().rekeys(), drawables);
    EXPECT_EQ(Camera::running().rekeys(), cameras);
    EXPECT_EQ(ParticleSystem::running().rekeys(), particles);
    // A new object costs no walk either: it is ranked where it stands.
    box("Blue", &at("Back"), {0, 0, 1, 1});
    renderer->draw(scene());
    EXPECT_EQ(SceneOrder::walks(), walks);
}

// The main camera is picked from the running cameras by scene order, not
// by which one joined last or by depth.
TEST_F(DrawOrder, TheMainCameraIsTheNamedOneElseTheFirstInSceneOrder) {
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* main;  // the object whose camera is picked; "" for none
    } cases[] = {
        {"as loaded", [] {}, "Main Camera"},
        {"the named one turned off", [this] { at("Main Camera").setActive(false); }, "Side"},
        {"the named one an overlay", [this] { at("Main Camera").get<Camera>()->overlay = true; }, "Side"},
        {"a camera added earlier in the scene, and the named one off",
         [this] {
             scene().createObject("Early", &at("Back")).add<Camera>();
             at("Main Camera").setActive(false);
         },
         "Early"},
        {"every camera off",
         [this] {
             at("Main Camera").setActive(false);
             at("Side").setActive(false);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load();
        // After the named one and with a lower depth: neither may win.
        Object& side = scene().createObject("Side");
        side.add<Camera>().depth = -5;
        c.change();
        const Camera* main = Camera::main();
        EXPECT_EQ(main ? main->object().name() : std::string(), c.main);
    }
}

// Every kind of drawing reads its place in the order and its parallax from
// content under the same two names.
TEST_F(DrawOrder, EveryDrawingTakesItsSortingOrderAndParallaxFromContent) {
    for (const char* type : {"ShapeRenderer", "Limb", "Figure", "Sky", "Silhouette", "Speckles"}) {
        SCOPED_TRACE(type);
        loadSceneJson(std::string(R"({"objects": [{"name": "D", "components": [{"type": ")") + type +
                      R"(", "sortingOrder": 7, "parallax": [0.25, 0.5]}]}]})");
        const Drawable* d = scene().find("D")->get<Drawable>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->sortingOrder, 7);
        EXPECT_EQ(d->parallax, (Vec2{0.25f, 0.5f}));
    }
}

}  // namespace
}  // namespace ink
