/*
 * Advances a 64-bit state by one multiply-add per draw and scrambles the old state into 32 bits.
 * The ranges and indexes are built on next(), so an extra draw anywhere shifts all later results.
 */
#include "engine/random/Random.h"

#include <utility>

namespace ink {

void Random::reseed(std::uint64_t seed) {
    state_ = 0;
    // The low bit is set because the generator reaches its full period only with an odd increment.
    inc_ = (0xda3e39cb94b95bdbULL << 1u) | 1u;
    next();
    state_ += seed;
    next();
}

std::uint32_t Random::next() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // Masking with 31 turns a rotation of 0 into a shift by 0 instead of an undefined shift by 32.
    return (xorshifted >> rot) | (xorshifted << ((~rot + 1u) & 31u));
}

std::size_t Random::index(std::size_t count) {
    // No draw is spent here, so a choice among one leaves the sequence where it was.
    if (count <= 1) return 0;
    // Lemire's multiply-shift with rejection: unbiased for any count.
    const auto bound = static_cast<std::uint32_t>(count);
    std::uint64_t m = std::uint64_t(next()) * bound;
    auto low = static_cast<std::uint32_t>(m);
    if (low < bound) {
        // This is 2^32 mod bound: for 3 it is 1, so only low == 0 is drawn again.
        const std::uint32_t threshold = (~bound + 1u) % bound;
        while (low < threshold) {
            m = std::uint64_t(next()) * bound;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::size_t>(m >> 32u);
}

int Random::range(int a, int b) {
    if (b < a) std::swap(a, b);
    const auto span = static_cast<std::int64_t>(b) - a + 1;
    // Only the full int range gets here; its 2^32 values do not fit the 32-bit bound in index().
    if (span > 0xffffffffLL) return static_cast<int>(a + static_cast<std::int64_t>(next()));
    return static_cast<int>(a + static_cast<std::int64_t>(index(static_cast<std::size_t>(span))));
}

float Random::range(float a, float b) {
    // Dividing by 2^32 - 1 makes both ends reachable.
    const double u = static_cast<double>(next()) / 4294967295.0;
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

Random& random() {
    static Random source;
    return source;
}

}  // namespace ink
