// The engine clock: game time (follows the time scale) and real time (does
// not), frame time, and the fixed physics step.
#pragma once

#include <cstdint>

namespace ink {

class Clock {
public:
    // Game time runs at this multiple of real time; 0 stops it.
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // Length of one physics step in game seconds; 0 (or scale 0) runs no steps.
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float seconds) { fixedDeltaTime_ = seconds < 0 ? 0 : seconds; }

    // Game seconds of this frame; inside a physics step, the step's length.
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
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
    void beginFixedStep() { inFixedStep_ = true; ++fixedStepCount_; }
    void endFixedStep() { inFixedStep_ = false; }

private:
    float timeScale_ = 1;
    float fixedDeltaTime_ = 0.02f;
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
