// The engine clock: game time (follows the time scale) and real time (does
// not), frame time, and the fixed physics step.
#pragma once

#include <cstdint>
#include <vector>

namespace ink {

// Several features slow or stop time for a while (the pause panel, slow
// motion, the blood-colour panel, finishing moves, weapon evolution). If each
// wrote the scale and later put back what it had saved, overlapping ones
// would leave time wrong: slow motion ending behind an open pause panel would
// start time again, and a panel closed after slow motion would put back the
// slowed scale for good. So they do not write the scale: each holds a time
// request and drops it when done. The most recent request in force sets the
// scale and the step; a pause hold beats every request; with none left, the
// base values (what the level records as normal) come back. A staged
// moment (a finishing move) holds its time over every request: slow motion
// that starts during it must not take over. Only a pause beats a hold.
class Clock {
public:
    using RequestId = std::uint32_t;

    // A slow motion asked for mid-fight finds its room ready.
    Clock() { requests_.reserve(8); }

    // The scale in force: 0 while paused, else the newest request's, else
    // the base. Game time runs at this multiple of real time.
    float timeScale() const;
    // Length of one physics step in game seconds, as in force now. No step
    // runs while it or the scale is 0.
    float fixedDeltaTime() const;
    // The base values, in force when no request or pause holds.
    void setTimeScale(float scale) { baseScale_ = scale < 0 ? 0 : scale; }
    void setFixedDeltaTime(float seconds) { baseStep_ = seconds < 0 ? 0 : seconds; }
    float baseTimeScale() const { return baseScale_; }
    float baseFixedDeltaTime() const { return baseStep_; }

    // A request stays in force until released; a feature that changes its
    // pace (slow motion easing back) updates its own request.
    RequestId requestTime(float scale, float fixedStep);
    // A request that outranks every plain one, however recent; the newest
    // hold wins among holds. Updated and released like any request.
    RequestId holdTime(float scale, float fixedStep);
    void updateRequest(RequestId id, float scale, float fixedStep);
    void releaseRequest(RequestId id);
    bool hasRequest(RequestId id) const;
    // Pause holds nest; time stands still while any is held.
    void holdPause() { ++pauseHolds_; }
    void releasePause() {
        if (pauseHolds_ > 0) --pauseHolds_;
    }
    bool paused() const { return pauseHolds_ > 0; }
    // Drops every request and pause (a scene change starts from the base).
    void clearRequests() {
        requests_.clear();
        pauseHolds_ = 0;
    }

    // Game seconds of this frame; inside a physics step, the step's length.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime() : deltaTime_; }
    // Real seconds of this frame.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Game seconds since the engine started.
    double time() const { return time_; }
    // Real seconds since the engine started.
    double realtime() const { return realtime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    std::uint64_t fixedStepCount() const { return fixedStepCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    // Steps beyond this many in one frame are dropped, so a long frame
    // cannot spiral into ever longer frames.
    int maxStepsPerFrame = 8;

    // Driven by the engine's frame loop.
    void beginFrame(double realSeconds);
    // Number of physics steps this frame owes; consumes them from the store.
    int takeFixedSteps();
    void beginFixedStep() {
        inFixedStep_ = true;
        ++fixedStepCount_;
    }
    void endFixedStep() { inFixedStep_ = false; }

private:
    struct Request {
        RequestId id;
        float scale;
        float step;
        bool held = false;
    };
    // The request that sets time now, or nullptr for the base values.
    const Request* inForce() const;
    float baseScale_ = 1;
    float baseStep_ = 0.02f;
    std::vector<Request> requests_;
    RequestId nextRequest_ = 1;
    int pauseHolds_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double realtime_ = 0;
    double accumulator_ = 0;
    std::uint64_t frameCount_ = 0;
    std::uint64_t fixedStepCount_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace ink
