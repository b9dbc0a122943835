/*
 * Checks which control a pointer reaches and what that control hears until the release. A press is
 * hit-tested on the canvas, goes to the element on top or a parent that handles pointers, and
 * stays with that control under its pointer id wherever the pointer wanders. Recorder keeps the
 * events as text so that their order can be compared whole, while the button's clicks are counted
 * through its callback. The table of presses is static, so each test must end with it emptied.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Pointers.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

// Records what reaches it, like the joystick does.
class Recorder : public Component, public PointerHandler {
public:
    void onPointerDown(const PointerEvent& e) override { events.push_back("down " + std::to_string(e.pointerId)); }
    void onPointerDrag(const PointerEvent& e) override { events.push_back("drag " + std::to_string(e.pointerId)); }
    void onPointerUp(const PointerEvent& e) override { events.push_back("up " + std::to_string(e.pointerId)); }
    std::vector<std::string> events;
};
INK_COMPONENT(Recorder) {}

// Canvas at 1 pixel per unit; a stick bottom-left with its handle, a
// button bottom-right, and a panel covering the button when active.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
   "children": [
     {"name": "Stick", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "anchoredPosition": [200, 200], "sizeDelta": [300, 300]}, {"type": "Image"}, {"type": "Recorder"}],
      "children": [{"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"}]}]},
     {"name": "Button", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
        "anchoredPosition": [-200, 200], "sizeDelta": [200, 200]}, {"type": "Image"}, {"type": "Button"}]},
     {"name": "Glass", "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
        "anchoredPosition": [-200, 200], "sizeDelta": [400, 400]}, {"type": "Image", "raycastTarget": false}]},
     {"name": "Panel", "active": false, "components": [{"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
        "anchoredPosition": [-200, 200], "sizeDelta": [400, 400]}, {"type": "Image"}]}
   ]}]})";

class PointerRouting : public test::SceneFixture {
protected:
    // The fit comes first, since the positions in the tests assume one pixel per unit. stick and
    // button point into the scene and last as long as their objects do.
    void SetUp() override {
        RectTransform::fitCanvasToScreen(1920, 1080);
        loadSceneJson(kScene);
        stick = scene().find("Canvas/Stick")->get<Recorder>();
        button = scene().find("Canvas/Button")->get<Button>();
        button->clicked.push_back([this] { ++clicks; });
    }
    void TearDown() override { Pointers::cancelAll(); }
    static PointerEvent at(float x, float y, int id) { return {{x, y}, id, {}}; }

    Recorder* stick = nullptr;
    Button* button = nullptr;
    int clicks = 0;
};

// Handle spans 150 to 250 inside Stick's 50 to 350, so (80, 200) meets Stick alone. Glass lies
// over the button but has raycastTarget off. At (1000, 600) there is just the canvas root, which
// has no Image and is not hit.
TEST_F(PointerRouting, TopmostElementTakesThePressAndParentsHandleTheirChildren) {
    EXPECT_EQ(Pointers::hitTest({200, 200})->name(), "Handle");
    EXPECT_EQ(Pointers::hitTest({80, 200})->name(), "Stick");
    // A decoration without hits lets the press through to the button.
    EXPECT_EQ(Pointers::hitTest({1720, 200})->name(), "Button");
    EXPECT_EQ(Pointers::hitTest({1000, 600}), nullptr);

    // Handle has an Image but no pointer handler, so the press climbs to its parent's Recorder.
    Pointers::down(at(200, 200, 0));  // on the handle: the stick hears it
    EXPECT_EQ(stick->events, (std::vector<std::string>{"down 0"}));

    // Panel comes after Button among the children and so lies on top. It has no handler of its
    // own, and the press ends there instead of falling through to the button beneath.
    scene().find("Canvas")->findChild("Panel")->setActive(true);
    EXPECT_EQ(Pointers::hitTest({1720, 200})->name(), "Panel");
    Pointers::down(at(1720, 200, 1));
    Pointers::up(at(1720, 200, 1));
    EXPECT_EQ(clicks, 0);
}

// Each finger keeps its own control, by id. Finger 0 passing over the button neither clicks it nor
// leaves the stick, and finger 1's release takes away one press of the two. Letting finger 0 go
// over the button later adds no click either.
TEST_F(PointerRouting, JoystickHeldByOneFingerWhileAnotherTapsTheButton) {
    Pointers::down(at(200, 200, 0));
    Pointers::move(at(260, 210, 0));
    Pointers::down(at(1720, 200, 1));
    // The stick's finger wanders over the button: still the stick's drag.
    Pointers::move(at(1700, 200, 0));
    Pointers::up(at(1720, 200, 1));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Pointers::pressedCount(), 1);
    Pointers::up(at(1700, 200, 0));
    EXPECT_EQ(stick->events, (std::vector<std::string>{"down 0", "drag 0", "drag 0", "up 0"}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Pointers::pressedCount(), 0);
}

// A click takes all of it: the press on the button, the release on it, the same id, and a button
// that is interactable. Each failing case breaks one of these.
TEST_F(PointerRouting, ClickNeedsPressAndReleaseOnTheButtonByTheSamePointer) {
    struct Case {
        const char* what;
        Vec2 down, up;
        int downId, upId;
        bool interactable;
        int clicks;
    } cases[] = {
        {"tap", {1720, 200}, {1720, 200}, -1, -1, true, 1},
        {"slid off before letting go", {1720, 200}, {1000, 200}, -1, -1, true, 0},
        {"pressed elsewhere, released on it", {1000, 200}, {1720, 200}, -1, -1, true, 0},
        {"another pointer's release", {1720, 200}, {1720, 200}, 0, 1, true, 0},
        {"not interactable", {1720, 200}, {1720, 200}, -1, -1, false, 0},
    };
    for (const Case& c : cases) {
        clicks = 0;
        button->interactable = c.interactable;
        Pointers::down(at(c.down.x, c.down.y, c.downId));
        Pointers::up(at(c.up.x, c.up.y, c.upId));
        // In the case of another pointer's release, pointer 0 is still down here; left alone, its
        // press would carry over into the next case.
        Pointers::cancelAll();
        EXPECT_EQ(clicks, c.clicks) << c.what;
    }
}

// A cancelled press is still released on the control, so the button does not stay drawn as held,
// but it does not count as a click.
TEST_F(PointerRouting, CancelledAndRepeatedPressesReleaseWithoutClicking) {
    Pointers::down(at(1720, 200, 3));
    Pointers::cancelAll();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->pressed());

    // A lost release: the next press of that pointer ends the first.
    Pointers::down(at(200, 200, 4));
    // The second press with id 4 first sends the missing "up". The control thus hears downs and
    // ups in pairs, and one press remains, not two.
    Pointers::down(at(200, 200, 4));
    EXPECT_EQ(stick->events, (std::vector<std::string>{"down 4", "up 4", "down 4"}));
    EXPECT_EQ(Pointers::pressedCount(), 1);
}

// The stick's object is gone after this frame while its press is still open, so the cached stick
// pointer must not be read from here on. The later move and release have to find no control, and
// the release must still clear the press.
TEST_F(PointerRouting, ReleaseOfADestroyedControlIsDropped) {
    Pointers::down(at(200, 200, 0));
    scene().destroy(*scene().find("Canvas/Stick"));
    frames(1);
    Pointers::move(at(210, 200, 0));
    Pointers::up(at(210, 200, 0));
    EXPECT_EQ(Pointers::pressedCount(), 0);
}

}  // namespace
}  // namespace ink
