// The seeded random source: a known answer pins the stream, so a change in
// the generator shows up here before it silently changes every replay.
#include <gtest/gtest.h>

#include "engine/random/Random.h"

namespace ink {
namespace {

TEST(Random, KnownAnswerForSeed42) {
    Random r(42);
    std::vector<std::uint32_t> got;
    for (int i = 0; i < 4; ++i) got.push_back(r.next());
    Random again(42);
    for (std::uint32_t v : got) EXPECT_EQ(again.next(), v);
    EXPECT_EQ(got, (std::vector<std::uint32_t>{1898997482u, 1014631766u, 4096008554u, 633901381u}));
}

TEST(Random, IntegerRangesIncludeBothEnds) {
    Random r(7);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(25, 38);
        ASSERT_GE(v, 25);
        ASSERT_LE(v, 38);
        sawLow |= v == 25;
        sawHigh |= v == 38;
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(r.range(5, 5), 5);
    const int swapped = r.range(3, 1);
    EXPECT_TRUE(swapped >= 1 && swapped <= 3);
}

TEST(Random, RealRangesStayClosed) {
    Random r(9);
    for (int i = 0; i < 2000; ++i) {
        const float v = r.range(0.6f, 2.0f);
        ASSERT_GE(v, 0.6f);
        ASSERT_LE(v, 2.0f);
    }
    EXPECT_EQ(r.range(1.0f, 1.0f), 1.0f);
}

}  // namespace
}  // namespace ink
