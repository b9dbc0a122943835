// A 64-bit fingerprint of a run's state, for replays and determinism tests:
// two runs that agree on it agree on every value fed in, to the bit. Values
// go in by their exact bit patterns (no rounding), in an order the caller
// fixes, so the same state gives the same hash on every run of one binary.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

namespace ink {

class Engine;

// FNV-1a over bytes; small, and the order of the bytes is part of the value.
class StateHash {
public:
    void add(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void add(std::int64_t v) { add(static_cast<std::uint64_t>(v)); }
    void add(int v) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
    void add(bool v) { byte(v ? 1 : 0); }
    // -0 and 0 hash apart, as do NaNs of other payloads: a replay that
    // differs there differs.
    void add(float v) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }
    void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
    void add(std::string_view s) {
        add(static_cast<std::uint64_t>(s.size()));
        for (char c : s) byte(static_cast<std::uint8_t>(c));
    }
    std::uint64_t value() const { return h_; }

private:
    void byte(std::uint8_t b) {
        h_ ^= b;
        h_ *= 0x100000001b3ULL;
    }
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

// The engine's part of a run's state: the clock (frames, steps, game and
// real time, the scale and step in force), the random source, the scene's
// name and object count.
void hashEngineState(Engine& engine, StateHash& hash);

// "0123456789abcdef": sixteen lowercase hex digits, as summaries and
// replays print a hash.
std::string_view hashText(std::uint64_t hash, char (&buffer)[17]);

}  // namespace ink
