#include "game/save/SavedRanges.h"

#include <climits>

namespace saved {

namespace {

struct Range {
    const char* key;
    long long least, most;
};

// Coins and fearters are added with saturation and can reach the top of an
// int; the rest stop at the bounds above.
constexpr Range kRanges[] = {
    {"level", 1, kMostLevel},           {"exp", 0, kMostExp},  {"CurrentWave", 1, kMostWave},
    {"learningPoints", 0, kMostPoints}, {"coins", 0, INT_MAX}, {"fearters", 0, INT_MAX},
};

}  // namespace

std::string checkValue(const std::string& key, const ink::StoredValue& value) {
    for (const Range& r : kRanges) {
        if (key != r.key) continue;
        const int* v = std::get_if<int>(&value);
        if (!v) return "an int is expected";
        if (*v < r.least || *v > r.most)
            return "out of the range play can reach (" + std::to_string(r.least) + " to " + std::to_string(r.most) +
                   ")";
        return {};
    }
    return {};
}

}  // namespace saved
