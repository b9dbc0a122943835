/*
 * Angle helpers computed through ink::sim, beside a member function, a constructor initialiser and
 * a string that merely share names with C library math.
 */
#pragma once
#include "engine/math/SimMath.h"
// std::sin(x) in a comment is no call.
struct Reward {
    Reward(int Exp, int Coins) : exp(Exp), coins(Coins) {}
    int exp, coins;
    float pow(float v) const { return v * v; }
};
inline float aim(float y, float x) { return ink::sim::atan2(y, x) + ink::sim::cos(x); }
inline const char* says() { return "std::sin( is only text here"; }
inline float square(const Reward& r) { return r.pow(2.0f) + r.exp; }
