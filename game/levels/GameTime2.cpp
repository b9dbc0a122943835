/*
 * Keeps a clock in minutes, seconds and hundredths. Each counting method adds the frame's time to
 * _time, takes whole hundredths out of it and leaves the rest for the next call, so short frames
 * are not lost.
 */
#include "game/levels/GameTime2.h"

namespace {
constexpr float kHundredth = 0.01f;
}

void GameTime2::AddTime(float deltaTime) {
    _time += deltaTime;
    _compareValue += deltaTime;
    // A step of 0.025 seconds gives two hundredths and leaves about 0.005 in _time.
    while (_time >= kHundredth) {
        _time -= kHundredth;
        _millisecond += 1;
    }
    // One carry per call: at 90 hundredths, adding 25 makes 115, which becomes one second and 0
    // hundredths.
    if (_millisecond > 99) {
        _second += 1;
        _millisecond = 0;
    }
    if (_second >= 60) {
        _minute += 1;
        _second = 0;
    }
}

void GameTime2::consumeHundredthsDown() {
    while (_time >= kHundredth) {
        _time -= kHundredth;
        _millisecond -= 1;
    }
    if (_millisecond <= 0) {
        _second -= 1;
        _millisecond = 99;
    }
}

void GameTime2::DeleteTime(float deltaTime) {
    _time += deltaTime;
    _compareValue += deltaTime;
    // A negative minute was left by the previous call and marks the end of the count, so the
    // fields are zeroed before anything more is taken off.
    if (_minute < 0) {
        _second = 0;
        _millisecond = 0;
        _minute = 0;
        return;
    }
    consumeHundredthsDown();
    if (_second <= 0) {
        _second = 59;
        _minute -= 1;
    }
}

void GameTime2::OnlySecondDeleteTime(float deltaTime) {
    _time += deltaTime;
    _compareValue += deltaTime;
    consumeHundredthsDown();
    // The hundredths go on cycling below this floor; only the seconds are held at 0.
    if (_second <= 0) _second = 0;
}

std::string& GameTime2::ZeroAdder(std::string& builder, int value) {
    builder.clear();
    if (value > 9) {
        builder += std::to_string(value);
    } else {
        builder += '0';
        builder += std::to_string(value);
    }
    return builder;
}

std::string GameTime2::FormattedTime() {
    std::string out = ZeroAdder(_formattedMinute, _minute);
    out += ':';
    out += ZeroAdder(_formattedSecond, _second);
    return out;
}

std::string GameTime2::FormattedSecond() { return ZeroAdder(_formattedSecond, _second); }

// Returns a reference to one of the arguments, so both must outlive its use.
const GameTime2& GameTime2::Compare(const GameTime2& a, const GameTime2& b) {
    return a.CompareValue() < b.CompareValue() ? a : b;
}
