// A scene's intro and its pace: AnimationsLauncher fires "Go" on the intro's
// controllers and, a frame later, lets TimeScaleHelper hold the scene's time
// scale. The main menu skips the intro when it opens on another screen.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Clock.h"

namespace ink {
class Animator;
}

// Holds the scene's time scale through a clock request rather than the base
// pace, so the menu's pace never becomes what the next map records as its
// normal time; the scene change drops the request.
class TimeScaleHelper : public ink::Component {
public:
    // Configured: the scale held while enabled.
    float time = 1;
    bool enableTimeScale = false;

    // The pace held when the scene starts and after the helper goes.
    static constexpr float kRestScale = 0.8f;
    static constexpr float kRestStep = 0.02f;

    void onFirstRun() override;
    void onFrame() override;
    void onDeactivate() override;

private:
    void hold(float scale, float step);
    ink::Clock::RequestId request_ = 0;
    float step_ = kRestStep;
};

class AnimationsLauncher : public ink::Component {
public:
    // Configured.
    std::vector<ink::Ref<ink::Animator>> animators;
    ink::Ref<TimeScaleHelper> timeScaleHelper;

    // Fires "Go" on every animator, then enables the time scale a frame on.
    void Launch();
    // Launches, then hides the launcher 0.3 s of game time later.
    void DisableIntro();
    void Disable();

private:
    ink::Routine enableTimeScaleNextFrame();
    ink::Routine disableAfterIntro();
};
