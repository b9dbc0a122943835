// Layered and modal panels: what is drawn on top is what takes the press,
// wherever in the tree a panel hangs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Pointers.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

// Two canvases; the first holds a raised panel ("Pause") and a plain one
// ("Result"); the second, later in the scene, a banner over the same spot
// and a modal window with a small button in its middle. Every rectangle
// but the window's is full-screen, 1 pixel per unit.
constexpr const char* kScene = R"({"objects": [
  {"name": "UI", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
   "children": [
     {"name": "Hud", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image"}, {"type": "Button"}]},
     {"name": "Pause", "active": false, "components": [{"type": "RectTransform", "layer": 100, "anchorMin": [0, 0],
        "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}, {"type": "Button"}],
      "children": [{"name": "Title", "components": [{"type": "RectTransform", "sizeDelta": [10, 10]}]}]},
     {"name": "Result", "active": false, "components": [{"type": "RectTransform", "layer": 10, "anchorMin": [0, 0],
        "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}, {"type": "Button"}]}
   ]},
  {"name": "Banner", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     {"type": "Image"}, {"type": "Button"}]},
  {"name": "Dialog", "active": false, "components": [{"type": "RectTransform", "modal": true, "sizeDelta": [400, 400]},
     {"type": "Image"}],
   "children": [{"name": "Ok", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"},
     {"type": "Button"}]}]}
]})";

class DrawOrder : public test::SceneFixture {
protected:
    void SetUp() override {
        RectTransform::fitCanvasToScreen(1920, 1080);
        loadSceneJson(kScene);
        for (const char* path : {"UI/Hud", "UI/Pause", "UI/Result", "Banner", "Dialog/Ok"}) {
            const std::string name = path;
            at(path).get<Button>()->clicked.push_back([this, name] { ++clicks[name]; });
        }
    }
    void TearDown() override { Pointers::cancelAll(); }
    // Found whether shown or not.
    Object& at(const std::string& path) {
        const std::size_t slash = path.find('/');
        for (const auto& root : scene().roots())
            if (root->name() == path.substr(0, slash)) {
                Object* o = slash == std::string::npos ? root.get() : root->findPath(path.substr(slash + 1));
                if (o) return *o;
            }
        ADD_FAILURE() << path;
        return *scene().roots().front();
    }
    void show(const char* path, bool on = true) { at(path).setActive(on); }
    std::vector<std::string> drawn() {
        std::vector<std::string> names;
        forEachInDrawOrder(scene(), [&](Object& o) { names.push_back(o.name()); });
        return names;
    }
    std::string topAt(Vec2 p) {
        Object* o = Pointers::hitTest(p);
        return o ? o->name() : "";
    }
    void tap(Vec2 p) {
        Pointers::down({p, 0, {}});
        Pointers::up({p, 0, {}});
    }
    std::map<std::string, int> clicks;
};

TEST_F(DrawOrder, RaisedPanelsDrawAfterEverythingLowerWhereverTheyHang) {
    EXPECT_EQ(drawn(), (std::vector<std::string>{"UI", "Hud", "Banner"}));
    show("UI/Result");
    show("UI/Pause");
    // The pause panel hangs first but is raised highest; the banner, a
    // later canvas of layer 0, stays beneath both.
    EXPECT_EQ(drawn(), (std::vector<std::string>{"UI", "Hud", "Banner", "Result", "Pause", "Title"}));
    EXPECT_EQ(topAt({960, 540}), "Pause");
    show("UI/Pause", false);
    EXPECT_EQ(topAt({960, 540}), "Result");
    show("UI/Result", false);
    EXPECT_EQ(topAt({960, 540}), "Banner");
}

TEST_F(DrawOrder, AModalPanelTakesEveryPressItsOwnControlsDoNot) {
    show("Dialog");
    struct Case {
        Vec2 at;
        const char* top;  // what the press lands on
        const char* clicked;
    };
    const Case cases[] = {
        {{960, 540}, "Ok", "Dialog/Ok"},  // the dialog's own button
        {{960, 700}, "Dialog", nullptr},  // the window around it
        {{100, 100}, "Dialog", nullptr},  // outside the window, over the banner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        clicks.clear();
        EXPECT_EQ(topAt(c.at), c.top);
        tap(c.at);
        EXPECT_EQ(clicks["Banner"], 0) << "the banner under the dialog heard the press";
        if (c.clicked) {
            EXPECT_EQ(clicks[c.clicked], 1);
        }
    }
    // A raised panel still draws over a modal one of layer 0 and takes
    // its presses.
    show("UI/Pause");
    EXPECT_EQ(topAt({100, 100}), "Pause");
    show("Dialog", false);
    show("UI/Pause", false);
    clicks.clear();
    tap({100, 100});
    EXPECT_EQ(clicks["Banner"], 1);
}

TEST_F(DrawOrder, ALayerBelowZeroIsRefused) {
    const std::string error = loadError(R"({"objects": [{"name": "P", "components": [
        {"type": "RectTransform", "layer": -1}]}]})");
    EXPECT_NE(error.find("layer"), std::string::npos) << error;
}

}  // namespace
}  // namespace ink
