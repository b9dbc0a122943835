#include "engine/time/Clock.h"

#include <algorithm>

namespace ink {

void Clock::beginFrame(double realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(realSeconds);
    const double scaled = realSeconds * timeScale_;
    deltaTime_ = static_cast<float>(scaled);
    time_ += scaled;
    realtime_ += realSeconds;
    accumulator_ += scaled;
}

int Clock::takeFixedSteps() {
    if (fixedDeltaTime_ <= 0 || timeScale_ <= 0) {
        // A stopped clock owes nothing, and must not pile up a backlog that
        // would all run at once when time starts again.
        accumulator_ = 0;
        return 0;
    }
    // A hair of tolerance so that a frame of exactly one step length counts.
    const double step = fixedDeltaTime_;
    int steps = static_cast<int>((accumulator_ + 1e-9) / step);
    if (steps > maxStepsPerFrame) {
        steps = maxStepsPerFrame;
        accumulator_ = 0;
    } else {
        accumulator_ = std::max(0.0, accumulator_ - steps * step);
    }
    return steps;
}

}  // namespace ink
