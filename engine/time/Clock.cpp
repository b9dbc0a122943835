#include "engine/time/Clock.h"

#include <algorithm>

namespace ink {

float Clock::timeScale() const {
    if (pauseHolds_ > 0) return 0;
    return requests_.empty() ? baseScale_ : requests_.back().scale;
}

float Clock::fixedDeltaTime() const { return requests_.empty() ? baseStep_ : requests_.back().step; }

Clock::RequestId Clock::requestTime(float scale, float fixedStep) {
    const RequestId id = nextRequest_++;
    requests_.push_back({id, scale < 0 ? 0 : scale, fixedStep < 0 ? 0 : fixedStep});
    return id;
}

void Clock::updateRequest(RequestId id, float scale, float fixedStep) {
    for (Request& r : requests_)
        if (r.id == id) {
            r.scale = scale < 0 ? 0 : scale;
            r.step = fixedStep < 0 ? 0 : fixedStep;
        }
}

void Clock::releaseRequest(RequestId id) {
    std::erase_if(requests_, [id](const Request& r) { return r.id == id; });
}

bool Clock::hasRequest(RequestId id) const {
    for (const Request& r : requests_)
        if (r.id == id) return true;
    return false;
}

void Clock::beginFrame(double realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    ++frameCount_;
    unscaledDeltaTime_ = static_cast<float>(realSeconds);
    const double scaled = realSeconds * timeScale();
    deltaTime_ = static_cast<float>(scaled);
    time_ += scaled;
    realtime_ += realSeconds;
    accumulator_ += scaled;
}

int Clock::takeFixedSteps() {
    const float stepLength = fixedDeltaTime();
    if (stepLength <= 0 || timeScale() <= 0) {
        // A stopped clock owes nothing, and must not pile up a backlog that
        // would all run at once when time starts again.
        accumulator_ = 0;
        return 0;
    }
    // A hair of tolerance so that a frame of exactly one step length counts.
    const double step = stepLength;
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
