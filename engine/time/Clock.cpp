/*
 * Turns real frame time into scaled game time and a count of physics steps. beginFrame advances
 * the times and adds scaled seconds to the accumulator; takeFixedSteps then takes whole steps out,
 * so it follows beginFrame in a frame. Both get scale and step through inForce, which picks from
 * one request list kept oldest to newest.
 */
#include "engine/time/Clock.h"

#include <algorithm>

namespace ink {

const Clock::Request* Clock::inForce() const {
    // Searching from the back finds the newest hold first: with a hold followed by a plain
    // request, the hold still wins.
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it)
        if (it->held) return &*it;
    return requests_.empty() ? nullptr : &requests_.back();
}

float Clock::timeScale() const {
    if (pauseHolds_ > 0) return 0;
    const Request* r = inForce();
    return r ? r->scale : baseScale_;
}

float Clock::fixedDeltaTime() const {
    const Request* r = inForce();
    return r ? r->step : baseStep_;
}

Clock::RequestId Clock::requestTime(float scale, float fixedStep) {
    const RequestId id = nextRequest_++;
    requests_.push_back({id, scale < 0 ? 0 : scale, fixedStep < 0 ? 0 : fixedStep});
    return id;
}

Clock::RequestId Clock::holdTime(float scale, float fixedStep) {
    const RequestId id = requestTime(scale, fixedStep);
    requests_.back().held = true;
    return id;
}

void Clock::updateRequest(RequestId id, float scale, float fixedStep) {
    // The entry keeps its place, so an update never makes an older request the newest. An unknown
    // id changes nothing.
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
    // With 0.05 s stored and a 0.02 s step this gives 2, and about 0.01 s carries over to the next
    // frame.
    int steps = static_cast<int>((accumulator_ + 1e-9) / step);
    if (steps > maxStepsPerFrame) {
        steps = maxStepsPerFrame;
        accumulator_ = 0;
    } else {
        // The tolerance can round up to a step not quite filled, which would leave a tiny negative
        // remainder without the clamp.
        accumulator_ = std::max(0.0, accumulator_ - steps * step);
    }
    return steps;
}

}  // namespace ink
