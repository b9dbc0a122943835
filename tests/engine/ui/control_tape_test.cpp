// The control tape: what reaches a control while recording comes back, on
// a fresh copy of the scene, at the same frame and the same point of it,
// with the same numbers; while it plays, live input presses nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/ui/ControlTape.h"
#include "engine/ui/Pointers.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

bool g_inFrame = false;
// The frame count a run starts from: both runs share the fixture's clock.
std::uint64_t g_base = 0;

// Notes each event with the frame it came in, whether it came inside the
// frame, and its exact place.
class TapedStick : public Component, public PointerHandler {
public:
    void onPointerDown(const PointerEvent& e) override { note("down", e); }
    void onPointerDrag(const PointerEvent& e) override { note("drag", e); }
    void onPointerUp(const PointerEvent& e) override { note("up", e); }
    std::vector<std::string> events;

private:
    void note(const char* what, const PointerEvent& e) {
        events.push_back(std::string(what) + " #" + std::to_string(clock().frameCount() - g_base) +
                         (g_inFrame ? " in" : " between") + " " + std::to_string(e.position.x) + "," +
                         std::to_string(e.position.y) + " id" + std::to_string(e.pointerId) + " scale" +
                         std::to_string(RectTransform::canvasScale));
    }
};
INK_COMPONENT(TapedStick) {}

// Presses the stick from its frame call, as the keyboard's controls do:
// a drag on frame 4, after a mark.
class FramePresser : public Component {
public:
    void onFrame() override {
        ControlTape::mark();
        if (clock().frameCount() - g_base != 4) return;
        if (Object* o = ink::scene().find("Canvas/Stick"))
            if (PointerHandler* h = Pointers::handlerFor(*o))
                ControlTape::deliver(ControlEvent::Kind::Drag, *h, {{333.25f, 201.5f}, -10, {200, 200}});
    }
};
INK_COMPONENT(FramePresser) {}

constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
   "children": [
     {"name": "Stick", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
        "anchoredPosition": [200, 200], "sizeDelta": [300, 300]}, {"type": "Image"}, {"type": "TapedStick"}]}]},
  {"name": "Keys", "components": [{"type": "FramePresser"}]}]})";

class ControlTaping : public test::SceneFixture {
protected:
    void TearDown() override {
        ControlTape::stop();
        Pointers::cancelAll();
        RectTransform::fitCanvasToScreen(1920, 1080);
    }
    // Six frames; the finger goes down between frames 1 and 2 and up
    // between 5 and 6, the presser drags inside frame 4.
    std::vector<std::string> run(bool live) {
        loadSceneJson(kScene);
        g_base = clock().frameCount();
        for (int f = 0; f < 6; ++f) {
            ControlTape::betweenFrames();
            if (live && f == 1) Pointers::down({{210.5f, 190.25f}, 0, {}});
            if (live && f == 5) Pointers::up({{215, 190}, 0, {}});
            g_inFrame = true;
            engine().step();
            g_inFrame = false;
        }
        return scene().find("Canvas/Stick")->get<TapedStick>()->events;
    }
};

TEST_F(ControlTaping, PlaysBackAtTheSameFramePlaceAndNumbers) {
    RectTransform::fitCanvasToScreen(1920, 1080);
    std::vector<ControlEvent> tape;
    const std::uint64_t pressesBefore = ControlTape::presses();
    ControlTape::record(&tape);
    const std::vector<std::string> recorded = run(/*live=*/true);
    ControlTape::stop();
    EXPECT_EQ(ControlTape::presses(), pressesBefore + 1) << "one press; a drag and a release are none";
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_NE(recorded[0].find("down #1 between"), std::string::npos) << recorded[0];
    EXPECT_NE(recorded[1].find("drag #4 in"), std::string::npos) << recorded[1];
    EXPECT_NE(recorded[2].find("up #5 between"), std::string::npos) << recorded[2];
    ASSERT_EQ(tape.size(), 3u);
    EXPECT_EQ(tape[0].control, "Canvas/Stick");

    // Another window size: the tape puts the recorded fit back.
    RectTransform::fitCanvasToScreen(640, 360);
    for (ControlEvent& ev : tape) ev.frame += clock().frameCount();
    ControlTape::play(tape);
    EXPECT_EQ(run(/*live=*/true), recorded);
    EXPECT_EQ(ControlTape::missed(), 0);
    EXPECT_EQ(ControlTape::presses(), pressesBefore + 2) << "the replay's press counts, the live one it ignores not";
}

TEST_F(ControlTaping, AControlThatIsGoneIsCountedAsMissed) {
    std::vector<ControlEvent> tape;
    ControlTape::record(&tape);
    run(/*live=*/true);
    ControlTape::stop();
    ASSERT_FALSE(tape.empty());
    tape[0].control = "Canvas/Nothing";
    for (ControlEvent& ev : tape) ev.frame += clock().frameCount();
    ControlTape::play(tape);
    run(/*live=*/false);
    EXPECT_EQ(ControlTape::missed(), 1);
}

}  // namespace
}  // namespace ink
