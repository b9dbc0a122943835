/*
 * Small helpers that take their results straight from the C library's math functions.
 */
#pragma once
#include <cmath>
inline float turn(float y, float x) { return std::atan2(y, x); }
inline float wave(float t) { return sinf(t) + ::cosf(t); }
inline double grow(double v) { return std::pow(v, 1.5) + expl(v); }
