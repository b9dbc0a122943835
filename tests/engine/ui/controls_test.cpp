/*
 * Drives the interface controls with simulated pointers and checks what they report. A press made
 * through Pointers reaches a control by its place on the canvas, the control changes its own
 * state, and configured actions then call operations on Target, which keeps what it was told. The
 * scene is built from JSON for each test, so the wiring from content to component is tested along
 * with the controls. Pointers and the canvas fit are static, so the fixture sets the fit before
 * loading and drops leftover presses afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/Pointers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

// A target for actions configured in content.
class Target : public Component {
public:
    void Jump() { ++jumps; }
    void Volume(float v) { volumes.push_back(v); }
    int jumps = 0;
    std::vector<float> volumes;
};
// The names given here are what "operation" in the scene's JSON refers to; renaming one without
// the other makes the load fail, as the missing operation test below shows.
INK_COMPONENT(Target) {
    c.op("Jump", &Target::Jump);
    c.op("Volume", &Target::Volume);
}

// Bottom-left corners at (0, 0); widths 1000 so positions read as fractions.
constexpr const char* kScene = R"({"objects": [
  {"name": "Target", "components": [{"type": "Target"}]},
  {"name": "Jump", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
      "sizeDelta": [100, 100]}, {"type": "Button", "onClick": [{"target": "Target", "operation": "Jump"}]}]},
  {"name": "Attack", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
      "anchoredPosition": [200, 0], "sizeDelta": [100, 100]}, {"type": "HoldButton"}]},
  {"name": "Volume", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
      "anchoredPosition": [0, 500], "sizeDelta": [1000, 50]},
      {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 4, "fill": "Volume/Fill",
       "onValueChanged": [{"target": "Target", "operation": "Volume"}]}],
   "children": [{"name": "Fill", "components": [{"type": "Image"}]}]},
  {"name": "Pages", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
      "anchoredPosition": [0, 700], "sizeDelta": [1000, 50]}, {"type": "Scrollbar", "size": 0.2, "handle": "Pages/Handle"}],
   "children": [{"name": "Handle", "components": [{"type": "RectTransform"}]}]}
]})";

class Controls : public test::SceneFixture {
protected:
    // The canvas is fitted first so that pointer positions in pixels equal canvas units. The
    // target pointer belongs to the scene and is no longer valid once a test destroys that object.
    void SetUp() override {
        RectTransform::fitCanvasToScreen(1920, 1080);
        loadSceneJson(kScene);
        frames(1);
        target = scene().find("Target")->get<Target>();
    }
    void TearDown() override { Pointers::cancelAll(); }
    static PointerEvent at(float x, float y, int id = -1) { return {{x, y}, id, {}}; }
    Target* target = nullptr;
};

// The button spans 0 to 100 both ways, so (50, 50) is its middle.
TEST_F(Controls, ConfiguredClickCallsTheTargetsOperation) {
    Pointers::down(at(50, 50));
    Pointers::up(at(50, 50));
    EXPECT_EQ(target->jumps, 1);

    // A target that is gone is reported, not followed.
    scene().destroy(*scene().find("Target"));
    // The destroyed object gets a frame to go, and the log is emptied so that the message checked
    // below can come from the click alone.
    frames(1);
    log.clear();
    scene().find("Jump")->get<Button>()->click();
    EXPECT_TRUE(log.contains("interface action 'Jump' has no target"));
}

// A control bound to an operation its target does not have is refused when
// the scene loads, naming both, rather than when a player first presses it.
TEST_F(Controls, AnActionNamingAMissingOperationStopsTheLoad) {
    const std::string error = loadError(R"({"objects": [
      {"name": "Target", "components": [{"type": "Target"}]},
      {"name": "Btn", "components": [{"type": "RectTransform"},
        {"type": "Button", "onClick": [{"target": "Target", "operation": "Jumps"}]}]}]})");
    EXPECT_NE(error.find("no operation 'Jumps' on 'Target'"), std::string::npos) << error;
    EXPECT_NE(error.find("Btn"), std::string::npos) << error;
}

// Two fingers on one button count as one hold. Attack spans x 200 to 300, so both presses land on
// it, yet the second adds no 'd' and the first release no 'u'.
TEST_F(Controls, HoldButtonIsDownFromTheFirstPressToTheLastRelease) {
    auto* hold = scene().find("Attack")->get<HoldButton>();
    std::vector<char> calls;
    hold->downCallbacks.push_back([&] { calls.push_back('d'); });
    hold->upCallbacks.push_back([&] { calls.push_back('u'); });

    Pointers::down(at(250, 50, 0));
    Pointers::down(at(260, 50, 1));
    Pointers::up(at(250, 50, 0));
    EXPECT_TRUE(hold->held());
    Pointers::up(at(900, 900, 1));  // released anywhere still lets go
    EXPECT_FALSE(hold->held());
    EXPECT_EQ(calls, (std::vector<char>{'d', 'u'}));

    // Hidden while held: it lets go then, and the late release is ignored.
    Pointers::down(at(250, 50, 2));
    // No frame runs between hiding and the check: the release callback has to come from setActive
    // itself.
    scene().find("Attack")->setActive(false);
    EXPECT_EQ(calls, (std::vector<char>{'d', 'u', 'd', 'u'}));
    Pointers::up(at(250, 50, 2));
    EXPECT_EQ(calls.size(), 4u);
}

// The track is 1000 wide for values 0 to 10, so x = 250 gives 2.5. Positions past an end are held
// to 0 or 10. The exact list of calls also shows that the initial 4 was not announced on load.
TEST_F(Controls, SliderTakesItsValueFromThePressAlongItAndTellsOnlyOfChanges) {
    auto* slider = scene().find("Volume")->get<Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 4);
    EXPECT_FLOAT_EQ(scene().find("Volume/Fill")->get<Image>()->fillAmount, 0.4f);

    Pointers::down(at(250, 520));
    Pointers::move(at(-400, 520));  // past the left end
    Pointers::move(at(-300, 520));  // still past it: no change, no call
    Pointers::move(at(5000, 520));
    Pointers::up(at(5000, 520));
    EXPECT_EQ(target->volumes, (std::vector<float>{2.5f, 0, 10}));
    EXPECT_FLOAT_EQ(scene().find("Volume/Fill")->get<Image>()->fillAmount, 1);

    // With whole numbers 6.6 rounds to 7, and NaN ends as 0 instead of sticking in the value. The
    // last call the target got is that 0, so the quiet set to 3 must not add another.
    slider->wholeNumbers = true;
    slider->setValue(6.6f);
    EXPECT_FLOAT_EQ(slider->value(), 7);
    slider->setValue(NAN);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    slider->setValueWithoutNotify(3);
    EXPECT_EQ(target->volumes.back(), 0);
}

// The handle takes 0.2 of the track, 200 of 1000, which leaves 800 to travel. A press at 750 puts
// its centre there: (750 - 100) / 800 = 0.8125. Its left anchor is then 0.8125 * 0.8 = 0.65 and
// its right one 0.85, with 0.75 midway.
TEST_F(Controls, ScrollbarValueMovesTheHandleAndSnapsToSteps) {
    auto* bar = scene().find("Pages")->get<Scrollbar>();
    auto* handle = scene().find("Pages/Handle")->get<RectTransform>();
    // Press on the track at 3/4: the handle centres there.
    Pointers::down(at(750, 720));
    EXPECT_NEAR(bar->value(), (750 - 100) / 800.0f, 1e-5);
    EXPECT_NEAR(handle->anchorMin.x, bar->value() * 0.8f, 1e-5);
    EXPECT_NEAR(handle->anchorMax.x - handle->anchorMin.x, 0.2f, 1e-5);
    Pointers::move(at(5000, 720));
    EXPECT_FLOAT_EQ(bar->value(), 1);
    Pointers::up(at(5000, 720));

    // Three steps allow 0, 0.5 and 1, so 0.3 goes to the nearest, 0.5. Values below the range are
    // held to 0.
    bar->numberOfSteps = 3;
    bar->setValue(0.3f);
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    bar->setValue(-2);
    EXPECT_FLOAT_EQ(bar->value(), 0);
}

}  // namespace
}  // namespace ink
