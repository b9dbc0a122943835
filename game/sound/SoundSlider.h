// The settings screen's volume slider (0 to 1): shows the saved volume and
// hands each change to the sound service.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace ink {
class Slider;
}
class SoundManager;

class SoundSlider : public ink::Component {
public:
    ink::Ref<SoundManager> soundManager;  // found when first run
    ink::Ref<ink::Slider> slider;         // its own slider

    void onFirstRun() override;
    // Bound to the slider's value change.
    void OnValueChanged();
};
