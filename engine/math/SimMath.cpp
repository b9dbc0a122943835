#include "engine/math/SimMath.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// Compiled with -ffp-contract=off like all of the simulation (cmake/Ink.cmake):
// a fused multiply-add would round once where the other build rounds twice.
// std::fmod, std::sqrt and the casts are exact or correctly rounded by IEEE,
// so they are the same everywhere; nothing here calls the C library's
// transcendental functions.

// Every float operation rounds to its own type: no wider registers (x87)
// holding more bits in one build than in the other.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must round to float and double to double");

namespace ink {
namespace sim {
namespace {

// pi/2 in three parts: the first two have 33 significant bits, so k * part
// is exact for |k| < 2^20 and the subtractions below lose nothing.
constexpr double kHalfPi1 = 0x1.921fb54400000p+0;
constexpr double kHalfPi2 = 0x1.0b4611a600000p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
// The second part whole, for float arguments (two parts are plenty there).
constexpr double kHalfPi2Whole = 0x1.0b4611a626331p-34;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kTwoPi = 0x1.921fb54442d18p+2;

// Rounds to the nearest whole number, ties to even, for |v| < 2^51: adding
// 1.5 * 2^52 leaves no fraction bits. Needs no library call and no mode.
inline double roundHalfEven(double v) {
    constexpr double kShift = 0x1.8p52;
    const double shifted = v + kShift;
    return shifted - kShift;
}

// Taylor polynomials on |r| <= pi/4, in Horner form, for the double
// functions: they end where the next term is below 2^-56 of the result.
inline double sinPoly(double r) {
    const double z = r * r;
    return r + r * z *
                   (-1.0 / 6 +
                    z * (1.0 / 120 +
                         z * (-1.0 / 5040 +
                              z * (1.0 / 362880 +
                                   z * (-1.0 / 39916800 + z * (1.0 / 6227020800.0 + z * (-1.0 / 1307674368000.0)))))));
}
inline double cosPoly(double r) {
    const double z = r * r;
    return 1.0 +
           z * (-1.0 / 2 +
                z * (1.0 / 24 + z * (-1.0 / 720 + z * (1.0 / 40320 + z * (-1.0 / 3628800 +
                                                                          z * (1.0 / 479001600.0 +
                                                                               z * (-1.0 / 87178291200.0 +
                                                                                    z * (1.0 / 20922789888000.0))))))));
}

// x = k * pi/2 + r with |r| <= pi/4 (a hair more at the rounding edges);
// returns k mod 4. Arguments past about 10^6 radians first lose whole turns
// exactly with fmod; their results stay deterministic, if no longer exact.
int reduce(double x, double* r, bool floatArgument) {
    if (x > 1.0e6 || x < -1.0e6) x = std::fmod(x, kTwoPi);
    const double k = roundHalfEven(x * kTwoOverPi);
    if (floatArgument) {
        *r = (x - k * kHalfPi1) - k * kHalfPi2Whole;
    } else {
        *r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    }
    return static_cast<int>(static_cast<std::int64_t>(k) & 3);
}

inline bool finite(double x) { return x - x == 0.0; }

using detail::SinCos;

SinCos sinCosDouble(double x) {
    if (!finite(x)) return {x - x, x - x};
    if (x == 0.0) return {x, 1.0};  // the series would turn -0 into +0
    double r;
    const int q = reduce(x, &r, false);
    const double s = sinPoly(r), c = cosPoly(r);
    switch (q) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
    }
}

// atan(k/4), k = 0..4, to double precision: atan(t) = atan(c) + atan(u)
// with u = (t - c) / (1 + t c) and c the nearest quarter leaves |u| <= 0.125.
constexpr double kAtanQuarter[5] = {0.0, 0x1.f5b75f92c80ddp-3, 0x1.dac670561bb4fp-2, 0x1.4978fa3269ee1p-1,
                                    0x1.921fb54442d18p-1};

// atan(t) for 0 <= t <= 1; the series' next term is below 2^-44 of it.
double atanUnit(double t) {
    const int k = static_cast<int>(t * 4 + 0.5);
    const double c = k * 0.25;
    const double u = (t - c) / (1.0 + t * c);
    const double z = u * u;
    const double series = u - u * z * (1.0 / 3 - z * (1.0 / 5 - z * (1.0 / 7 - z * (1.0 / 9 - z * (1.0 / 11)))));
    return kAtanQuarter[k] + series;
}

inline bool signBit(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return (bits >> 63) != 0;
}

}  // namespace

namespace detail {

SinCos sinCosFar(float radians) {
    const double x = radians;
    if (!finite(x)) return {x - x, x - x};
    double r;
    const int q = reduce(x, &r, true);
    const double s = sinNear(r), c = std::sqrt(1.0 - s * s);
    switch (q) {
    case 0: return {s, c};
    case 1: return {c, -s};
    case 2: return {-s, -c};
    default: return {-c, s};
    }
}

}  // namespace detail

double sin(double radians) { return sinCosDouble(radians).s; }
double cos(double radians) { return sinCosDouble(radians).c; }

float atan2(float yf, float xf) {
    const double y = yf, x = xf;
    if (y != y || x != x) return static_cast<float>(x + y);
    const double ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
    const bool negY = signBit(y), negX = signBit(x);
    double a;
    if (ay == 0.0) {
        a = negX ? kPi : 0.0;
    } else if (ax == std::numeric_limits<double>::infinity()) {
        if (ay == ax)
            a = negX ? 3 * kQuarterPi : kQuarterPi;
        else
            a = negX ? kPi : 0.0;
    } else if (ay == std::numeric_limits<double>::infinity() || ax == 0.0) {
        a = kHalfPi;
    } else {
        // Floats in double: the quotient neither overflows nor underflows.
        a = ay <= ax ? atanUnit(ay / ax) : kHalfPi - atanUnit(ax / ay);
        if (negX) a = kPi - a;
    }
    return static_cast<float>(negY ? -a : a);
}

float exp(float xf) {
    const double x = xf;
    if (x != x) return xf;
    if (x > 88.8) return std::numeric_limits<float>::infinity();
    if (x < -104.0) return 0.0f;
    constexpr double kLn2Hi = 0x1.62e42ff000000p-1;
    constexpr double kLn2Lo = -0x1.718432a1b0e26p-35;
    constexpr double kInvLn2 = 0x1.71547652b82fep+0;
    const double k = roundHalfEven(x * kInvLn2);
    const double r = (x - k * kLn2Hi) - k * kLn2Lo;  // |r| <= ln2/2
    const double p =
        1.0 +
        r * (1.0 + r * (1.0 / 2 +
                        r * (1.0 / 6 +
                             r * (1.0 / 24 +
                                  r * (1.0 / 120 +
                                       r * (1.0 / 720 + r * (1.0 / 5040 + r * (1.0 / 40320 + r * (1.0 / 362880)))))))));
    // 2^k built from its bits: k lies in [-151, 129], inside double's range.
    const std::uint64_t bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(k) + 1023) << 52;
    double scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return static_cast<float>(p * scale);
}

}  // namespace sim
}  // namespace ink
