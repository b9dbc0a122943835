// The shipped HUD template drawn by the software renderer, over a
// half-filled bar, compared with the committed picture.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/RectTransform.h"
#include "game/core/Comfort.h"
#include "game/levels/Map.h"
#include "tests/support/Golden.h"

namespace {

class Golden : public ink::test::GoldenFixture {
protected:
    Golden() : GoldenFixture(INK_GOLDEN_DIR) {}
    void loadHud() {
        loadSceneJson(R"({"objects": [
          {"name": "Main Camera", "components": [{"type": "Camera"}]},
          {"name": "Canvas", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
           "children": [{"template": "HUD"}]}]})");
    }
    ink::RectTransform& rect(const char* name) { return *scene().find(name)->get<ink::RectTransform>(); }
};

TEST_F(Golden, HudWithCyrillicLabel) {
    loadSceneJson(R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
       "children": [{"template": "HUD"},
         {"name": "Bar", "components": [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
            "anchoredPosition": [40, -200], "sizeDelta": [400, 40]}, {"type": "Image", "color": [0.8, 0.1, 0.1, 1], "fillAmount": 0.5}]}]}
    ]})");
    const ink::test::Picture p = draw(320, 180);
    // Half the bar is filled: red at a quarter of its length, background at
    // three quarters.
    EXPECT_GT(p.at(12 + 16, 37)[0], 150);
    EXPECT_LT(p.at(12 + 16, 37)[1], 60);
    EXPECT_GT(p.at(12 + 50, 37)[1], 200);
    compare(p, "hud");
}

// The stored left-handed choice is read when the HUD starts: the joystick
// moves under the right thumb, the buttons under the left, the bars stay.
TEST_F(Golden, HudLeftHanded) {
    Comfort::SetLeftHanded(true);
    Comfort::leftHanded = false;  // as a fresh start finds it, before the store is read
    loadHud();
    const ink::test::Picture p = draw(320, 180);
    EXPECT_FLOAT_EQ(rect("Joystick").anchorMin.x, 1);
    compare(p, "hud-left-handed");
}

// Switched in the pause panel, the choice moves the controls on the next
// frame, and switching it back puts every one where it was authored.
TEST_F(Golden, HandednessSwitchesAtOnceAndBack) {
    loadHud();
    frames(1);
    const char* controls[] = {"Joystick", "Btn Attack", "Btn Jump"};
    struct Place {
        ink::Vec2 anchorMin, anchorMax, pivot, pos;
    };
    std::vector<Place> authored;
    for (const char* c : controls) {
        const ink::RectTransform& r = rect(c);
        authored.push_back({r.anchorMin, r.anchorMax, r.pivot, r.anchoredPosition});
    }
    Comfort::SetLeftHanded(true);
    frames(1);
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        SCOPED_TRACE(controls[i]);
        const ink::RectTransform& r = rect(controls[i]);
        EXPECT_FLOAT_EQ(r.anchorMin.x, 1 - authored[i].anchorMax.x);
        EXPECT_FLOAT_EQ(r.anchorMax.x, 1 - authored[i].anchorMin.x);
        EXPECT_FLOAT_EQ(r.pivot.x, 1 - authored[i].pivot.x);
        EXPECT_FLOAT_EQ(r.anchoredPosition.x, -authored[i].pos.x);
        EXPECT_FLOAT_EQ(r.anchoredPosition.y, authored[i].pos.y);
    }
    Comfort::SetLeftHanded(false);
    frames(1);
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        SCOPED_TRACE(controls[i]);
        const ink::RectTransform& r = rect(controls[i]);
        EXPECT_EQ(r.anchorMin, authored[i].anchorMin);
        EXPECT_EQ(r.pivot, authored[i].pivot);
        EXPECT_EQ(r.anchoredPosition, authored[i].pos);
    }
}

// The result panel once its numbers have counted up: coins and fearters
// beside their icons and captions, experience in the words it is given.
TEST_F(Golden, LevelCompletedPanel) {
    Map::coinsOnMap = 14;
    Map::fearterOnMap = 2;
    Map::expOnMap = 30;
    loadSceneJson(R"({"objects": [
      {"name": "Main Camera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
       "children": [{"template": "UI/PanelLevelCompleted"}]}]})");
    frames(60);
    const ink::test::Picture p = draw(480, 270);
    compare(p, "level-completed");
}

}  // namespace
