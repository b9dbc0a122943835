// A label that counts its number up: only the drawing counts, from zero to
// the text's last number in real time (a paused game counts too), easing
// out; the text itself holds the final value all along.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Object.h"
#include "engine/ui/Text.h"
#include "tests/support/SceneFixture.h"

namespace ink {
namespace {

class CountUp : public test::SceneFixture {
protected:
    Text& label() {
        if (!scene().find("Label"))
            loadSceneJson(R"({"objects": [{"name": "Label", "components": [{"type": "Text", "countUp": 1}]}]})");
        return *scene().find("Label")->get<Text>();
    }
};

TEST_F(CountUp, TheDrawnNumberRisesToTheTextsWhileTheTextStaysFinal) {
    clock().setTimeScale(0);  // a result panel opens over a stopped game
    Text& t = label();
    t.text = "Experience:40";
    frames(1);
    EXPECT_EQ(t.shown(), "Experience:0");
    frames(30);  // half a second: eased out, three quarters of the way
    EXPECT_EQ(t.shown(), "Experience:30");
    EXPECT_EQ(t.text, "Experience:40");
    frames(31);
    EXPECT_EQ(t.shown(), "Experience:40");
    // A new number counts from zero again.
    t.text = "Experience:8";
    frames(1);
    EXPECT_EQ(t.shown(), "Experience:0");
}

TEST_F(CountUp, WhatHasNoNumberToCountIsShownAsItIs) {
    struct Case {
        const char* text;
        float countUp;
    } cases[] = {{"LEVEL COMPLETED", 1}, {"12", 0}, {"1234567890123", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text& t = label();
        t.countUp = c.countUp;
        t.text = c.text;
        frames(1);
        EXPECT_EQ(t.shown(), c.text);
    }
}

}  // namespace
}  // namespace ink
