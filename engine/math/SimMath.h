// The transcendental functions the simulation uses: our own code, built from
// the basic IEEE operations alone (+ - * /, sqrt, conversions), so that the
// desktop and the browser compute the same bits. The C libraries of the two
// differ in the last bit of sin, cos and atan2, and one such bit is enough
// to send a replay down another road a few seconds later.
//
// The float functions work in double inside and round once at the end, so
// their results are within one unit in the last place of the true value
// (nearly always the correctly rounded one). Everything that feeds the
// fight's state calls these, never <cmath>'s; drawing may use either.
//
// sin and cos are inline: a body's rotation asks for both of one angle, and
// the compiler then shares the work between them, as it does for the C
// library's pair. Box2D includes this file in every one of its sources
// (engine/math/Box2DMath.h), so it keeps to plain C++11.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__GNUC__)
#define INK_SIM_PURE __attribute__((const))
#else
#define INK_SIM_PURE
#endif

namespace ink {
namespace sim {

// sin, cos and sincos of a float are below, inline.

// The angle of (x, y) in (-pi, pi], with the signed zeros and infinities
// handled as the C library does.
float atan2(float y, float x);
float exp(float x);

double sin(double radians);
double cos(double radians);

namespace detail {

struct SinCos {
    double s, c;
};

// Past |x| = 2^19 radians, infinities and NaN: out of line, rarely met.
SinCos sinCosFar(float radians) INK_SIM_PURE;

// sin(r) for |r| <= pi/4 (a hair more), within 2^-37 of it: a minimax
// polynomial in r^2 fitted for relative error.
inline double sinNear(double r) {
    const double z = r * r;
    return r * (1.0 + z * (-0x1.5555554c70069p-3 +
                           z * (0x1.1111086943eacp-7 + z * (-0x1.a00f7e5f737b2p-13 + z * 0x1.6cd1c7f280bd8p-19))));
}

inline SinCos sinCos(float radians) {
    const double x = radians;
    constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
    // cos is positive all through |r| <= pi/4, so it follows from sin with
    // one correctly rounded square root, cheaper than its own polynomial.
    if (x >= -kQuarterPi && x <= kQuarterPi) {
        const double s = sinNear(x);
        return {s, std::sqrt(1.0 - s * s)};
    }
    if (!(x >= -0x1p19 && x <= 0x1p19)) return sinCosFar(radians);
    // x = k * pi/2 + r: the first part of pi/2 has 33 significant bits, so
    // k times it is exact and the first subtraction loses nothing.
    constexpr double kShift = 0x1.8p52;  // adding it leaves no fraction bits: round to nearest
    const double k = (x * 0x1.45f306dc9c883p-1 + kShift) - kShift;
    const double r = (x - k * 0x1.921fb54400000p+0) - k * 0x1.0b4611a626331p-34;
    const double s = sinNear(r), c = std::sqrt(1.0 - s * s);
    const int q = static_cast<int>(k) & 3;
    const double a = (q & 1) ? c : s, b = (q & 1) ? s : c;
    return {(q & 2) ? -a : a, ((q + 1) & 2) ? -b : b};
}

}  // namespace detail

inline float sin(float radians) { return static_cast<float>(detail::sinCos(radians).s); }
inline float cos(float radians) { return static_cast<float>(detail::sinCos(radians).c); }
// Both at once for one angle.
inline void sincos(float radians, float* s, float* c) {
    const detail::SinCos sc = detail::sinCos(radians);
    *s = static_cast<float>(sc.s);
    *c = static_cast<float>(sc.c);
}

}  // namespace sim
}  // namespace ink
