// The simulation's own float functions: close to the true values, exact on
// the values the C library defines exactly, and pinned to their bits, since
// every state hash and every replay depends on them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/math/SimMath.h"

namespace {

using ink::sim::atan2;
using ink::sim::cos;
using ink::sim::exp;
using ink::sim::sin;

std::uint32_t bitsOf(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
std::uint64_t bitsOf(double v) {
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Units in the last place of `got` away from `want` (a long double from the
// C library, far more precise than a float).
double floatUlps(float got, long double want) {
    const float near = static_cast<float>(want);
    const double ulp = std::nextafter(std::fabs(near), std::numeric_limits<float>::infinity()) - std::fabs(near);
    return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / ulp);
}
double doubleUlps(double got, long double want) {
    const double near = static_cast<double>(want);
    const double ulp = std::nextafter(std::fabs(near), std::numeric_limits<double>::infinity()) - std::fabs(near);
    return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / ulp);
}

// Angles a fight meets (a few turns either way), the edges of the range
// reduction (multiples of pi/4), tiny ones and some far out.
std::vector<float> angles() {
    std::vector<float> a;
    for (int i = -20000; i <= 20000; ++i) a.push_back(static_cast<float>(i) * 0.00157f);
    for (int k = -64; k <= 64; ++k) {
        const float edge = static_cast<float>(k * 0.78539816339744830962);
        for (float v = edge, n = 0; n < 8; ++n, v = std::nextafter(v, 1e9f)) a.push_back(v);
        for (float v = edge, n = 0; n < 8; ++n, v = std::nextafter(v, -1e9f)) a.push_back(v);
    }
    for (float v = 1e-30f; v < 1; v *= 3.7f) {
        a.push_back(v);
        a.push_back(-v);
    }
    for (float v = 40; v < 1e6f; v *= 1.37f) a.push_back(v);
    return a;
}

TEST(SimMath, SinAndCosAreWithinAnUlpOfTheTrueValue) {
    double worstSin = 0, worstCos = 0;
    for (float x : angles()) {
        const long double lx = x;
        worstSin = std::max(worstSin, floatUlps(sin(x), std::sin(lx)));
        worstCos = std::max(worstCos, floatUlps(cos(x), std::cos(lx)));
        float s, c;
        ink::sim::sincos(x, &s, &c);
        ASSERT_EQ(bitsOf(s), bitsOf(sin(x))) << x;
        ASSERT_EQ(bitsOf(c), bitsOf(cos(x))) << x;
    }
    EXPECT_LE(worstSin, 1.0);
    EXPECT_LE(worstCos, 1.0);
}

TEST(SimMath, DoubleSinAndCosAreWithinTwoUlpsOfTheTrueValue) {
    double worst = 0;
    for (int i = -100000; i <= 100000; ++i) {
        const double x = i * 0.0031 + i * 1e-9;
        const long double lx = x;
        worst = std::max(worst, doubleUlps(sin(x), std::sin(lx)));
        worst = std::max(worst, doubleUlps(cos(x), std::cos(lx)));
    }
    EXPECT_LE(worst, 2.0);
}

TEST(SimMath, Atan2IsWithinAnUlpEverywhereRound) {
    double worst = 0;
    const float scales[] = {1e-20f, 1e-3f, 1.0f, 7.5f, 1e4f, 1e20f};
    for (float r : scales) {
        for (int i = 0; i < 20000; ++i) {
            const double t = i * (6.283185307179586 / 20000);
            const float y = static_cast<float>(r * std::sin(t)), x = static_cast<float>(r * std::cos(t));
            worst = std::max(
                worst, floatUlps(atan2(y, x), std::atan2(static_cast<long double>(y), static_cast<long double>(x))));
        }
    }
    // Nearly flat and nearly upright: the quotient is tiny or huge.
    for (float v = 1e-30f; v < 1e30f; v *= 2.3f) {
        worst = std::max(worst, floatUlps(atan2(v, 1.0f), std::atan2(static_cast<long double>(v), 1.0L)));
        worst = std::max(worst, floatUlps(atan2(1.0f, -v), std::atan2(1.0L, static_cast<long double>(-v))));
    }
    EXPECT_LE(worst, 1.0);
}

TEST(SimMath, ExpIsWithinAnUlpFromUnderflowToOverflow) {
    double worst = 0;
    for (float x = -87.0f; x < 88.7f; x += 0.0137f)
        worst = std::max(worst, floatUlps(exp(x), std::exp(static_cast<long double>(x))));
    EXPECT_LE(worst, 1.0);
}

// The values the C library defines exactly, signs of zero included: the
// platform's answer is the right one here, bit for bit.
TEST(SimMath, SpecialValuesAreTheCLibrarysExactOnes) {
    const float inf = std::numeric_limits<float>::infinity();
    const float zeros[] = {0.0f, -0.0f};
    for (float z : zeros) {
        EXPECT_EQ(bitsOf(sin(z)), bitsOf(z));
        EXPECT_EQ(cos(z), 1.0f);
        EXPECT_EQ(bitsOf(sin(static_cast<double>(z))), bitsOf(static_cast<double>(z)));
    }
    EXPECT_TRUE(std::isnan(sin(inf)));
    EXPECT_TRUE(std::isnan(cos(-inf)));
    EXPECT_TRUE(std::isnan(sin(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(cos(std::numeric_limits<double>::infinity())));

    struct Case {
        float y, x;
    };
    const Case cases[] = {{0.0f, 0.0f},  {-0.0f, 0.0f},  {0.0f, -0.0f}, {-0.0f, -0.0f}, {0.0f, 3.0f},  {-0.0f, 3.0f},
                          {0.0f, -3.0f}, {-0.0f, -3.0f}, {2.0f, 0.0f},  {2.0f, -0.0f},  {-2.0f, 0.0f}, {inf, 1.0f},
                          {-inf, 1.0f},  {inf, inf},     {inf, -inf},   {-inf, inf},    {-inf, -inf},  {1.0f, inf},
                          {-1.0f, inf},  {1.0f, -inf},   {-1.0f, -inf}, {1.0f, 1.0f},   {-1.0f, -1.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(bitsOf(atan2(c.y, c.x)), bitsOf(std::atan2(c.y, c.x))) << "atan2(" << c.y << ", " << c.x << ")";
    EXPECT_TRUE(std::isnan(atan2(std::numeric_limits<float>::quiet_NaN(), 1.0f)));
    EXPECT_TRUE(std::isnan(atan2(1.0f, std::numeric_limits<float>::quiet_NaN())));

    EXPECT_EQ(exp(0.0f), 1.0f);
    EXPECT_EQ(exp(-0.0f), 1.0f);
    EXPECT_EQ(exp(-inf), 0.0f);
    EXPECT_EQ(exp(inf), inf);
    EXPECT_EQ(exp(89.0f), inf);
    EXPECT_EQ(exp(-110.0f), 0.0f);
    EXPECT_TRUE(std::isnan(exp(std::numeric_limits<float>::quiet_NaN())));
    // Into the subnormals, where a float keeps only a few bits.
    EXPECT_EQ(exp(-100.0f), std::exp(-100.0f));
}

TEST(SimMath, SymmetriesHoldBitForBit) {
    for (float x : angles()) {
        ASSERT_EQ(bitsOf(sin(-x)), bitsOf(-sin(x))) << x;
        ASSERT_EQ(bitsOf(cos(-x)), bitsOf(cos(x))) << x;
        ASSERT_EQ(bitsOf(atan2(-x, 1.5f)), bitsOf(-atan2(x, 1.5f))) << x;
    }
}

// Every replay and state hash rests on these bits. A change here (a new
// polynomial, a compiler setting that fuses a multiply and an add) moves
// them all: it has to be on purpose, with the hashes re-blessed.
TEST(SimMath, BitsArePinned) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            h ^= (v >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    };
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (int i = 0; i < 20000; ++i) {
        const float a = static_cast<float>(static_cast<std::int32_t>(next())) * (40.0f / 2147483648.0f);
        const float b = static_cast<float>(static_cast<std::int32_t>(next())) * (40.0f / 2147483648.0f);
        mix(bitsOf(sin(a)));
        mix(bitsOf(cos(a)));
        mix(bitsOf(atan2(a, b)));
        mix(bitsOf(exp(a * 2.0f)));
        mix(bitsOf(sin(static_cast<double>(a) * 1000.0)));
    }
    EXPECT_EQ(h, 0xa874a4f70c9d4694ull) << std::hex << "0x" << h;
}

}  // namespace
