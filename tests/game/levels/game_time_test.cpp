// The level clock's counting: what the player reads on the timer at each
// moment of a count-down, and the carry rules of the count-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/levels/GameTime2.h"

namespace {

// Each case builds its own GameTime2, sets its fields, moves it by hand in steps given in seconds,
// and reads back the fields or the formatted text; no scene or engine runs. The cases follow the
// count-down from its first roll to the clamp at zero, then the count-up, the seconds-only
// cooldown, the padding and the comparison by total. Millisecond holds hundredths, so one kFrame
// step moves it by about 1.67.
constexpr float kFrame = 1.0f / 60.0f;

// The full 100 hundredths give the starting second its whole length; a new clock's 99 would leave
// it one short.
GameTime2 campaignClock(int minute, int second) {
    GameTime2 t;
    t.setMinute(minute);
    t.setSecond(second);
    t.setMillisecond(100);
    return t;
}

TEST(GameTime2, NewClockHoldsZeroAnd99Hundredths) {
    GameTime2 t;
    EXPECT_EQ(t.Minute(), 0);
    EXPECT_EQ(t.Second(), 0);
    EXPECT_EQ(t.Millisecond(), 99);
    EXPECT_EQ(t.CompareValue(), 0);
}

TEST(GameTime2, CountDownShowsOneSecondLessAfterASecond) {
    struct Case {
        int minute, second;
        const char* afterOneSecond;
    };
    // 2:00 rolls over at the first step already: the seconds roll at 0.
    for (const Case& c : {Case{1, 30, "01:29"}, Case{2, 0, "01:58"}, Case{0, 45, "00:44"}}) {
        GameTime2 t = campaignClock(c.minute, c.second);
        for (int i = 0; i < 60; ++i) t.DeleteTime(kFrame);
        EXPECT_EQ(t.FormattedTime(), c.afterOneSecond) << c.minute << ":" << c.second;
    }
    GameTime2 t = campaignClock(2, 0);
    t.DeleteTime(kFrame);
    EXPECT_EQ(t.FormattedTime(), "01:59");
}

TEST(GameTime2, CountDownNeverShowsAWholeMinuteAndEndsThroughMinusOne) {
    // 01:02 and 01:01 last a second each, then 00:59 down to 00:01 take 59 more, which makes the
    // 61 checked below.
    GameTime2 t = campaignClock(1, 2);
    std::vector<std::string> shown;
    int steps = 0;
    // All three fields must be zero, as the step at minute -1 has yet to be clamped. The cap of
    // two minutes of steps ends the loop if the clock never gets there.
    while (!(t.Minute() == 0 && t.Second() == 0 && t.Millisecond() == 0) && steps < 60 * 120) {
        t.DeleteTime(kFrame);
        ++steps;
        if (shown.empty() || shown.back() != t.FormattedTime()) shown.push_back(t.FormattedTime());
    }
    for (const std::string& s : shown) EXPECT_NE(s, "01:00");
    // 01:01 is followed by 00:59, and the last shown values are 00:01,
    // the one step at minute -1, then 00:00.
    const auto at = std::find(shown.begin(), shown.end(), "01:01");
    ASSERT_NE(at, shown.end());
    EXPECT_EQ(*(at + 1), "00:59");
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[shown.size() - 3], "00:01");
    EXPECT_EQ(shown[shown.size() - 2], "0-1:59");
    EXPECT_EQ(shown.back(), "00:00");
    // About 61 seconds for a limit of 1:02, since the seconds roll at 0.
    EXPECT_NEAR(steps * kFrame, 61.0, 0.2);
}

TEST(GameTime2, MinusOneStepClampsToZeroOnTheNextStep) {
    GameTime2 t = campaignClock(0, 1);
    // One hundredth is left and the step takes exactly one, so a single call uses up the last
    // second and lands on minute -1.
    t.setMillisecond(1);
    t.DeleteTime(0.01f);
    EXPECT_EQ(t.Minute(), -1);
    EXPECT_EQ(t.Second(), 59);
    t.DeleteTime(kFrame);
    EXPECT_EQ(t.Minute(), 0);
    EXPECT_EQ(t.Second(), 0);
    EXPECT_EQ(t.Millisecond(), 0);
    EXPECT_EQ(t.FormattedTime(), "00:00");
}

TEST(GameTime2, CountUpCarriesOneSecondAndDropsTheRest) {
    GameTime2 t;
    t.setMillisecond(80);
    // 80 + 50 hundredths make 130: one second is carried and the remaining 30 are lost.
    t.AddTime(0.5f);
    EXPECT_EQ(t.Minute(), 0);
    EXPECT_EQ(t.Second(), 1);
    EXPECT_EQ(t.Millisecond(), 0);

    GameTime2 m;
    m.setSecond(59);
    m.setMillisecond(99);
    m.AddTime(0.01f);
    EXPECT_EQ(m.FormattedTime(), "01:00");
    // The total holds only the added hundredth; the 59.99 seconds set through the setters do not
    // count.
    EXPECT_FLOAT_EQ(m.CompareValue(), 0.01f);
}

TEST(GameTime2, CooldownCountsSecondsDownToZeroAndLeavesMinutes) {
    GameTime2 t;
    t.setMinute(3);
    t.setSecond(2);
    t.setMillisecond(100);
    // Five seconds of steps against two on the clock: the seconds must stay at 0 without borrowing
    // from the minutes.
    for (int i = 0; i < 60 * 5; ++i) t.OnlySecondDeleteTime(kFrame);
    EXPECT_EQ(t.Second(), 0);
    EXPECT_EQ(t.Minute(), 3);
    EXPECT_EQ(t.FormattedSecond(), "00");
}

TEST(GameTime2, FormattingPadsToTwoDigits) {
    struct Case {
        int minute, second;
        const char* text;
    };
    for (const Case& c : {Case{7, 10, "07:10"}, Case{0, 0, "00:00"}, Case{12, 9, "12:09"}, Case{-1, 59, "0-1:59"}}) {
        GameTime2 t;
        t.setMinute(c.minute);
        t.setSecond(c.second);
        EXPECT_EQ(t.FormattedTime(), c.text);
    }
}

TEST(GameTime2, CompareGivesTheSmallerTotalAndTheSecondOnTies) {
    GameTime2 a, b;
    a.AddTime(0.25f);
    b.DeleteTime(0.5f);  // both directions add to the total
    // Addresses are compared because Compare returns one of its arguments by reference; swapping
    // them shows that the total decides, not the position.
    EXPECT_EQ(&GameTime2::Compare(a, b), &a);
    EXPECT_EQ(&GameTime2::Compare(b, a), &a);
    GameTime2 c, d;
    EXPECT_EQ(&GameTime2::Compare(c, d), &d);
}

}  // namespace
