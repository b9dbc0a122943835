#include "engine/runtime/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace ink {

double percentileOf(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Nearest rank: the smallest value with at least `fraction` of all at or
    // below it.
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
    const std::size_t index = rank == 0 ? 0 : rank - 1;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index), values.end());
    return values[index];
}

}  // namespace ink
