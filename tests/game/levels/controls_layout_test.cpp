// The player's own control layout: stored, read back when a HUD starts,
// clamped to a thumb and the screen, edited in the layout mode, and drawn.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/Template.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Object.h"
#include "engine/store/SettingsStore.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Comfort.h"
#include "game/levels/ControlsLayoutMode.h"
#include "game/levels/HandedLayout.h"
#include "game/levels/PanelPause.h"
#include "tests/support/Golden.h"

namespace {

// The HUD alone, without a fight, reports what it misses; only the
// layout's own errors are counted (every one of them says "layout").
class ControlsLayout : public ink::test::GoldenFixture {
protected:
    ControlsLayout() : GoldenFixture(INK_GOLDEN_DIR) {}
    void loadHud(bool withMode = false) {
        loadSceneJson(std::string(R"({"objects": [
          {"name": "Main Camera", "components": [{"type": "Camera"}]},
          {"name": "Canvas", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
           "children": [{"template": "HUD"})") +
                      (withMode ? R"(, {"template": "UI/PanelControlsLayout"})" : "") + "]}]}");
        frames(1);
    }
    ink::RectTransform& rect(const char* name) { return *scene().find(name)->get<ink::RectTransform>(); }
    ControlsLayoutMode& mode() { return *scene().find("PanelControlsLayout")->get<ControlsLayoutMode>(); }
    // A layout stored by an earlier run, not yet read.
    void storeRaw(const std::string& text) {
        ink::settings().setString(Comfort::kControlsKey, text);
        Comfort::controlsRight.clear();
        Comfort::controlsLeft.clear();
    }
    std::size_t layoutErrors() const {
        std::size_t n = 0;
        for (const ink::LogLine& l : log.lines())
            n += l.level == ink::LogLevel::Error && l.text.find("layout") != std::string::npos;
        return n;
    }
    ink::PointerEvent at(ink::Vec2 canvas) {
        ink::PointerEvent e;
        e.position = canvas * ink::RectTransform::canvasScale;
        e.pressPosition = e.position;
        return e;
    }
};

TEST_F(ControlsLayout, EncodedLayoutsReadBackPerHand) {
    const Comfort::ControlLayout right{{"Joystick", {40.5f, -20}, 1.25f}, {"Btn Jump", {0, 300}, 0.8f}};
    const Comfort::ControlLayout left{{"Btn Attack", {-10, 0}, 2}};
    Comfort::ControlLayout r, l;
    std::string error;
    ASSERT_TRUE(Comfort::Decode(Comfort::Encode(right, left), r, l, error)) << error;
    EXPECT_EQ(r, right);
    EXPECT_EQ(l, left);
}

// A layout kept at Done is back, moved and resized, in the next map's HUD.
TEST_F(ControlsLayout, StoredLayoutAppliedToFreshHud) {
    storeRaw(Comfort::Encode({{"Joystick", {100, 100}, 1.5f}}, {}));
    loadHud();
    EXPECT_EQ(rect("Joystick").sizeDelta, (ink::Vec2{480, 480}));
    EXPECT_EQ(rect("Joystick").anchoredPosition, (ink::Vec2{350, 275}));
    EXPECT_EQ(rect("Btn Attack").sizeDelta, (ink::Vec2{230, 230}));
    EXPECT_EQ(layoutErrors(), 0u);
}

// Each hand keeps its own layout: the right hand's moved joystick does not
// follow it into the mirror.
TEST_F(ControlsLayout, EachHandKeepsItsOwnLayout) {
    storeRaw(Comfort::Encode({{"Joystick", {100, 0}, 1}}, {{"Joystick", {-60, 0}, 1}}));
    loadHud();
    EXPECT_FLOAT_EQ(rect("Joystick").anchoredPosition.x, 350);
    Comfort::SetLeftHanded(true);
    frames(1);
    EXPECT_FLOAT_EQ(rect("Joystick").anchorMin.x, 1);
    EXPECT_FLOAT_EQ(rect("Joystick").anchoredPosition.x, -250 - 60);
}

TEST_F(ControlsLayout, ControlsStayThumbSizedAndOnScreen) {
    struct Case {
        const char* what;
        Comfort::ControlPlace place;
    };
    const Case cases[] = {
        {"shrunk to nothing", {"Btn Potion", {}, 0.1f}},
        {"grown past the screen", {"Joystick", {}, 9}},
        {"dragged off the left", {"Joystick", {-5000, 0}, 1}},
        {"dragged off the top right", {"Btn Attack", {5000, 5000}, 1}},
        {"grown in a corner", {"Btn Attack", {0, -400}, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        storeRaw(Comfort::Encode({c.place}, {}));
        loadHud();
        const ink::Rect r = rect(c.place.name.c_str()).canvasRect();
        const ink::Vec2 canvas = ink::RectTransform::canvasSize;
        EXPECT_GE(std::min(r.width, r.height), HandedLayout::kMinControlSize - 1e-3f);
        EXPECT_GE(r.x, -1e-3f);
        EXPECT_GE(r.y, -1e-3f);
        EXPECT_LE(r.x + r.width, canvas.x + 1e-3f);
        EXPECT_LE(r.y + r.height, canvas.y + 1e-3f);
    }
}

// A value the game cannot read is set aside with one error and the HUD
// keeps its authored places.
TEST_F(ControlsLayout, BrokenStoredValueIgnoredWithOneError) {
    const char* broken[] = {
        "garbage",
        "2|R|Joystick=100,0,1",
        "1|R|Joystick=100,0",
        "1|R|Joystick=nan,0,1",
        "1|R|Joystick=100,0,1000",
        "1|Joystick=100,0,1",
        "1|R|=1,2,1",
        "1|R|Joystick=1x,0,1",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        storeRaw(text);
        log.clear();
        loadHud();
        frames(2);
        EXPECT_EQ(rect("Joystick").anchoredPosition, (ink::Vec2{250, 175}));
        EXPECT_EQ(rect("Joystick").sizeDelta, (ink::Vec2{320, 320}));
        EXPECT_EQ(layoutErrors(), 1u);
    }
}

// A layout naming a control this HUD no longer has still moves the rest.
TEST_F(ControlsLayout, StaleControlNamesSkipped) {
    storeRaw(Comfort::Encode({{"Btn Gone", {10, 10}, 1}, {"Btn Jump", {-30, 0}, 1}}, {}));
    loadHud();
    EXPECT_FLOAT_EQ(rect("Btn Jump").anchoredPosition.x, -480);
    EXPECT_EQ(layoutErrors(), 1u);
}

// In the layout mode a drag moves the control under the finger and the
// bigger button grows it; Done keeps the layout and the HUD shows it.
TEST_F(ControlsLayout, DragAndResizeKeptAtDone) {
    loadHud(true);
    ControlsLayoutMode& m = mode();
    const ink::Vec2 centre = rect("Joystick").canvasRect().center();
    m.onPointerDown(at(centre));
    EXPECT_EQ(m.selected(), "Joystick");
    m.onPointerDrag(at(centre + ink::Vec2{120, 40}));
    m.Bigger();
    m.Done();
    frames(1);
    ASSERT_EQ(Comfort::controlsRight.size(), 1u);
    EXPECT_NEAR(Comfort::controlsRight[0].offset.x, 120, 1e-3);
    EXPECT_NEAR(Comfort::controlsRight[0].scale, ControlsLayoutMode::kScaleStep, 1e-5);
    EXPECT_NEAR(rect("Joystick").anchoredPosition.x, 370, 1e-3);
    EXPECT_EQ(ink::settings().getString(Comfort::kControlsKey, ""),
              Comfort::Encode(Comfort::controlsRight, Comfort::controlsLeft));
}

// Under the pause panel the joystick is hidden; it is shown to be laid out
// and hidden again when the layout mode closes.
TEST_F(ControlsLayout, HiddenControlsShownWhileLaidOut) {
    loadSceneJson(R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
       "children": [{"template": "HUD"}]}]})");
    frames(1);
    scene().find("Joystick")->setActive(false);
    ink::Object& canvas = *scene().find("Canvas");
    ink::Template* panel = engine().library().load<ink::Template>("UI/PanelControlsLayout");
    ASSERT_NE(panel, nullptr);
    ControlsLayoutMode* m = scene().instantiate(*panel, &canvas).get<ControlsLayoutMode>();
    ASSERT_NE(m, nullptr);
    frames(1);
    EXPECT_EQ(layoutErrors(), 0u);
    ink::Object* hud = scene().find("HUD");
    ASSERT_NE(hud, nullptr);
    ink::Object* joystick = nullptr;
    for (ink::RectTransform* r : hud->get<HandedLayout>()->controlRects())
        if (r->object().name() == "Joystick") joystick = &r->object();
    ASSERT_NE(joystick, nullptr);
    EXPECT_TRUE(joystick->activeSelf());
    m->Done();
    frames(1);
    EXPECT_FALSE(joystick->activeSelf());
}

// Opened from the pause, the layout mode hides the pause panel's buttons,
// which would cover the controls, and gives them back at Done.
TEST_F(ControlsLayout, ThePausePanelsButtonsMakeRoomWhileLaidOut) {
    loadSceneJson(R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
       "children": [{"template": "HUD"}, {"template": "UI/PanelPause"}]}]})");
    frames(1);
    PanelPause* pause = scene().findFirst<PanelPause>(/*includeInactive=*/true);
    ASSERT_NE(pause, nullptr);
    pause->object().setActive(true);  // the pause opened
    frames(1);
    ink::Object* buttons = pause->object().findChild("Buttons");
    ASSERT_NE(buttons, nullptr);
    ASSERT_TRUE(buttons->activeInHierarchy());
    ink::Template* panel = engine().library().load<ink::Template>("UI/PanelControlsLayout");
    ASSERT_NE(panel, nullptr);
    ControlsLayoutMode* m = scene().instantiate(*panel, scene().find("Canvas")).get<ControlsLayoutMode>();
    ASSERT_NE(m, nullptr);
    frames(1);
    EXPECT_FALSE(buttons->activeSelf());
    EXPECT_TRUE(pause->object().activeSelf()) << "the panel itself stays, and the game with it stopped";
    m->Done();
    frames(1);
    EXPECT_TRUE(buttons->activeSelf());
}

TEST_F(ControlsLayout, ResetPutsEveryControlBack) {
    Comfort::SetControls({{"Joystick", {200, 100}, 2}, {"Btn Attack", {-100, 0}, 0.7f}});
    loadHud(true);
    EXPECT_NE(rect("Joystick").anchoredPosition, (ink::Vec2{250, 175}));
    mode().Reset();
    mode().Done();
    frames(1);
    EXPECT_TRUE(Comfort::controlsRight.empty());
    EXPECT_EQ(rect("Joystick").anchoredPosition, (ink::Vec2{250, 175}));
    EXPECT_EQ(rect("Btn Attack").sizeDelta, (ink::Vec2{230, 230}));
    Comfort::controlsRight = {{"x", {}, 1}};
    Comfort::Load();
    EXPECT_TRUE(Comfort::controlsRight.empty());
}

TEST_F(ControlsLayout, MovedControlsPicture) {
    storeRaw(Comfort::Encode(
        {{"Joystick", {300, 120}, 1.3f}, {"Btn Attack", {-150, 250}, 0.6f}, {"Btn Potion", {0, -350}, 1.4f}}, {}));
    loadHud();
    compare(draw(320, 180), "hud-moved-controls");
}

}  // namespace
