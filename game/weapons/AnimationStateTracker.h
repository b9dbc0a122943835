// Put on the player's attack states: leaving one ends the swing, so the
// hit registry is emptied and the next swing can hit the same enemies again.
#pragma once

#include "engine/animation/AnimatorController.h"

class AnimationStateTracker : public ink::StateBehaviour {
public:
    void onExit(ink::Animator& animator, const ink::AnimatorState& state) override;
};
