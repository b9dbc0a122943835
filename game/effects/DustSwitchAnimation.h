// Gives one dust effect its own clip: the dust controller plays a
// placeholder clip "Dust", and this plays `anim` in its place through an
// override controller, so landing and running share one controller.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class AnimationClip;
class Animator;
class AnimatorOverrideController;
class Object;
}  // namespace ink

class DustSwitchAnimation : public ink::Component {
public:
    // Configured.
    ink::Ref<ink::Object> dustObj;
    ink::AnimatorOverrideController* animatorOverrideController = nullptr;
    ink::AnimationClip* anim = nullptr;
    // The controller of dustObj, taken when first run.
    ink::Ref<ink::Animator> animator;

    // Puts the override in place and binds the dust animator to it. Its
    // owner calls it while the dust is still switched off, so the first puff
    // in a fight sets nothing up; the first run does it otherwise. Doing it
    // twice changes nothing.
    void prepare();

    void onFirstRun() override;
    void onActivate() override;
};
