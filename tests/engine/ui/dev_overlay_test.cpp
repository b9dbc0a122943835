// The developer's readout: the engine's split of a frame's wall time, the
// overlay's lines built from it, the percentile it reports, and labels of
// several lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Painter.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/FrameTimes.h"
#include "engine/scene/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/DevOverlay.h"
#include "engine/ui/Text.h"
#include "tests/support/SceneFixture.h"

namespace {

// A wall clock the test moves by hand: each part of the frame advances it
// by its own amount, so every share of the split is known exactly.
double g_now = 100;
// The engine takes its clock as a plain function pointer, which can carry no state, so the time
// lives in a global.
double fakeClock() { return g_now; }

// All in seconds. The four differ so that time charged to the wrong share shows up as a wrong
// number.
constexpr double kPhysics = 0.003;  // per fixed step
constexpr double kAnimation = 0.002;
constexpr double kDrawing = 0.005;
constexpr double kGame = 0.001;  // a component's frame

// Stands in for the real modules: each hook costs a fixed time. fixedStep runs once per physics
// step, so a frame with two steps is charged twice.
class Costly final : public ink::EngineModule {
public:
    void fixedStep(float) override { g_now += kPhysics; }
    void animate(float) override { g_now += kAnimation; }
    void render() override { g_now += kDrawing; }
};

// The game's share of the frame, spent in a component instead of a module.
class Busy : public ink::Component {
public:
    void onFrame() override { g_now += kGame; }
};
INK_COMPONENT(Busy) {}

// Builds an engine that measures itself: both dev and a clock are needed, as the test without them
// shows. The scene holds one object with a Busy on it.
std::unique_ptr<ink::Engine> timedEngine(double (*clock)()) {
    ink::log::setQuiet(true);
    ink::EngineConfig config = ink::test::testConfig();
    config.dev = true;
    config.wallClock = clock;
    // Two physics steps every frame (lengths a float holds exactly).
    config.frameTime = 1.0 / 32.0;
    auto engine = std::make_unique<ink::Engine>(config);
    // 1/32 of a second per frame over 1/64 per step gives exactly two steps, with no remainder
    // carried from frame to frame.
    engine->clock().setFixedDeltaTime(1.0f / 64.0f);
    engine->addModule(std::make_unique<Costly>());
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns the engine.
    EXPECT_EQ(ink::test::loadScene(*engine, R"({"objects": [{"name": "B", "components": [{"type": "Busy"}]}]})"), "");
    return engine;
}

// One frame costs 2 * 3 + 1 + 2 + 5 = 14 ms of fake time. Work covers that alone, while the
// interval also takes in what passes between frames: 14 + 4 = 18 ms for the second step.
TEST(FrameTimes, EachPartOfTheFrameIsChargedToItsOwnShare) {
    auto engine = timedEngine(&fakeClock);
    engine->step();
    const double firstFrame = 2 * kPhysics + kGame + kAnimation + kDrawing;
    const ink::FrameTimes& t = engine->frameTimes();
    EXPECT_NEAR(t.physics, 2 * kPhysics, 1e-9);
    EXPECT_NEAR(t.game, kGame, 1e-9);
    EXPECT_NEAR(t.animation, kAnimation, 1e-9);
    EXPECT_NEAR(t.drawing, kDrawing, 1e-9);
    EXPECT_NEAR(t.work, firstFrame, 1e-9);
    EXPECT_EQ(t.interval, 0) << "no frame before the first";
    g_now += 0.004;  // the window loop between frames (events, the wait)
    engine->step();
    EXPECT_NEAR(engine->frameTimes().interval, firstFrame + 0.004, 1e-9);
}

// Each round leaves out one of the two conditions: first a clock without dev, then dev without a
// clock. Costly still moves the fake time in both, so a measurement taken by mistake would not be
// zero.
TEST(FrameTimes, NothingIsMeasuredWithoutDevOrWithoutAClock) {
    for (const bool dev : {false, true}) {
        ink::EngineConfig config = ink::test::testConfig();
        config.dev = dev;
        config.wallClock = dev ? nullptr : &fakeClock;
        ink::Engine engine(config);
        engine.addModule(std::make_unique<Costly>());
        engine.runFrames(3);
        EXPECT_EQ(engine.frameTimes().work, 0) << "dev " << dev;
        EXPECT_EQ(engine.frameTimes().interval, 0) << "dev " << dev;
    }
}

// The nearest rank is fraction times count, rounded up, and at least the first, in sorted order.
// For five values at 0.5 that is 2.5, so the third. For twenty at 0.95 it is the 19th, which is 1
// with one long frame and 30 with two. No values give 0.
TEST(FrameTimes, PercentileIsTheNearestRank) {
    struct Case {
        std::vector<double> values;
        double fraction;
        double expected;
    };
    const std::vector<Case> cases = {
        {{}, 0.95, 0},
        {{7}, 0.95, 7},
        {{5, 1, 4, 2, 3}, 0.5, 3},
        {{5, 1, 4, 2, 3}, 1.0, 5},
        {{5, 1, 4, 2, 3}, 0.0, 1},
        // 19 short frames and one long: the long one is the 5 % above the 95th.
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 30}, 0.95, 1},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 30, 30}, 0.95, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ink::percentileOf(c.values, c.fraction), c.expected)
            << c.values.size() << " values at " << c.fraction;
}

// Looks for a part of a line, so the tests need not spell out the rest of it.
bool hasLine(const std::vector<std::string>& lines, const std::string& text) {
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

// The sample after the first step fills the lines, and the next four make up one full refresh.
// With 14 ms from frame to frame the rate is 1 / 0.014 = 71.4.
TEST(DevOverlay, ShowsTheMeansOfTheFramesSinceItsLastRefreshAndTheGivenLines) {
    auto engine = timedEngine(&fakeClock);
    ink::DevOverlay overlay;
    overlay.refreshFrames = 4;
    overlay.addLines([](std::vector<std::string>& out) { out.emplace_back("bodies 12"); });
    engine->step();
    overlay.sample(*engine);  // the first sample builds the lines at once
    for (int i = 0; i < 4; ++i) {
        engine->step();
        overlay.sample(*engine);
    }
    const auto& lines = overlay.lines();
    // Every frame takes 14 ms of work and follows the last with no gap.
    EXPECT_TRUE(hasLine(lines, "fps 71.4")) << lines.front();
    EXPECT_TRUE(hasLine(lines, "frame 14.00 ms"));
    EXPECT_TRUE(hasLine(lines, "95%: 14.00 ms"));
    EXPECT_TRUE(hasLine(lines, "work 14.00 ms = physics 6.00 + game 1.00"));
    EXPECT_TRUE(hasLine(lines, "animation 2.00 + drawing 5.00"));
    EXPECT_TRUE(hasLine(lines, "objects 1   routines 0"));
    EXPECT_TRUE(hasLine(lines, "time scale 1.000"));
    // Lines from added callbacks come after the overlay's own.
    EXPECT_EQ(lines.back(), "bodies 12");
    // The pause shows only after another refresh, hence four more samples.
    engine->clock().holdPause();
    for (int i = 0; i < 4; ++i) {
        engine->step();
        overlay.sample(*engine);
    }
    EXPECT_TRUE(hasLine(overlay.lines(), "time scale 0.000")) << "paused";
    EXPECT_TRUE(hasLine(overlay.lines(), "paused"));
}

// Records where text lands.
class TextPainter final : public ink::Painter {
public:
    // The text is copied out of the string_view, which need not outlive the draw call.
    struct Line {
        std::string text;
        ink::Vec2 topLeft, box;
    };
    std::vector<Line> lines;
    ink::Vec2 size() const override { return {1000, 1000}; }
    void clear(ink::Color) override {}
    void triangles(const ink::Vec2*, int, ink::Color) override {}
    void text(std::string_view s, ink::Vec2 tl, ink::Vec2 box, float, ink::Color, int) override {
        lines.push_back({std::string(s), tl, box});
    }
};

// The box starts at y = 100 and is 100 high, with y growing downwards. Four lines of height h are
// centred as a block; were h 12, the block would be 48 high and start at 126. The empty third line
// counts in the block, so "four" sits 3 * h below the top.
TEST(TextLabel, LineBreaksStackCentredLinesAndOneLineFillsTheBox) {
    ink::Text label;
    label.fontSize = 10;
    label.text = "one\ntwo\n\nfour";
    TextPainter painter;
    label.draw(painter, {0, 100}, {200, 100}, 1);
    ASSERT_EQ(painter.lines.size(), 3u) << "an empty line draws nothing but keeps its place";
    const float h = 10 * ink::Text::kLineSpacing;
    const float top = 100 + (100 - 4 * h) / 2;
    EXPECT_EQ(painter.lines[0].text, "one");
    EXPECT_FLOAT_EQ(painter.lines[0].topLeft.y, top);
    EXPECT_EQ(painter.lines[1].text, "two");
    EXPECT_FLOAT_EQ(painter.lines[1].topLeft.y, top + h);
    EXPECT_EQ(painter.lines[2].text, "four");
    EXPECT_FLOAT_EQ(painter.lines[2].topLeft.y, top + 3 * h);
    EXPECT_FLOAT_EQ(painter.lines[2].box.y, h);

    // Without a line break the painter gets the whole box, 100 high, and not a strip of height h.
    painter.lines.clear();
    label.text = "single";
    label.draw(painter, {0, 100}, {200, 100}, 1);
    ASSERT_EQ(painter.lines.size(), 1u);
    EXPECT_FLOAT_EQ(painter.lines[0].topLeft.y, 100);
    EXPECT_FLOAT_EQ(painter.lines[0].box.y, 100);
}

}  // namespace
