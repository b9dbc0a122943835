// A minute / second / hundredths clock value: the level clock (counting down
// on a campaign map, up on the endless map) and the spell cooldowns.
//
// The counting keeps the game's long-standing quirks, which the players see
// on screen and the cooldowns are tuned against: seconds roll over when they
// reach 0, not below it (01:01 is followed by 00:59), a count-up carries at
// most one second per call and drops the hundredths beyond it, and the last
// second of a count-down leaves the minute at -1 for one step before the
// clock settles at 00:00.
#pragma once

#include <string>

class GameTime2 {
public:
    int Minute() const { return _minute; }
    int Second() const { return _second; }
    int Millisecond() const { return _millisecond; }
    void setMinute(int v) { _minute = v; }
    void setSecond(int v) { _second = v; }
    // Hundredths of a second, whatever the name says.
    void setMillisecond(int v) { _millisecond = v; }
    // Every amount ever added or removed, both directions counted.
    float CompareValue() const { return _compareValue; }

    // Counting up by `deltaTime` seconds.
    void AddTime(float deltaTime);
    // Counting down by `deltaTime` seconds.
    void DeleteTime(float deltaTime);
    // Counting down seconds only (cooldowns): never below 0 seconds, the
    // minutes untouched.
    void OnlySecondDeleteTime(float deltaTime);

    // "MM:SS".
    std::string FormattedTime();
    // "SS".
    std::string FormattedSecond();

    // The one of the two with the smaller running total; ties give `b`.
    static const GameTime2& Compare(const GameTime2& a, const GameTime2& b);

private:
    // Two digits at least: 7 gives "07", a negative value "0-1".
    static std::string& ZeroAdder(std::string& builder, int value);
    void consumeHundredthsDown();

    int _minute = 0;
    int _second = 0;
    int _millisecond = 99;
    // Seconds not yet turned into hundredths.
    float _time = 0;
    float _compareValue = 0;
    std::string _formattedMinute;
    std::string _formattedSecond;
};
