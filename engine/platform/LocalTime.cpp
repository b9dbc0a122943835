/*
 * Shifts the current UTC seconds by the local offset before dividing, which drops leftover
 * seconds.
 */
#include "engine/platform/LocalTime.h"

#include <ctime>

namespace ink {

std::int64_t localTimeMinutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return (static_cast<std::int64_t>(now) + local.tm_gmtoff) / 60;
}

}  // namespace ink
