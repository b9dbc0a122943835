// The engine's seeded random source. All chance in the game comes from here,
// so a run with the same seed repeats exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace ink {

// PCG32 (XSH RR): small, fast, and the same stream on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    std::uint32_t next();
    // A whole number from a to b, both included. With b < a the ends swap.
    int range(int a, int b);
    // A real number uniform over [a, b], both ends reachable.
    float range(float a, float b);
    // A real number uniform over [0, 1].
    float value() { return range(0.0f, 1.0f); }
    // An index 0..count-1; 0 when count is 0.
    std::size_t index(std::size_t count);
    template <class T>
    const T& pick(std::span<const T> items) {
        return items[index(items.size())];
    }
    // The generator's whole state, for the state hash of a run.
    std::uint64_t stateWord() const { return state_; }
    std::uint64_t streamWord() const { return inc_; }

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

// The random source of the running engine (seeded by the runner's --seed).
Random& random();

}  // namespace ink
