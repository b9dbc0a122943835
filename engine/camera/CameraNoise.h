// Shake for a virtual camera: smooth, repeatable wobble made of a few
// sines per axis. Amplitude in world units, frequency as a factor of the
// profile's own.
#pragma once

#include "engine/content/Fields.h"
#include "engine/math/Vec.h"
#include "engine/scene/Component.h"

namespace ink {

class CameraNoise : public Component {
public:
    enum class Profile { Shake, Handheld };
    Profile profile = Profile::Shake;
    float amplitudeGain = 0.3f;
    float frequencyGain = 1;

    // Scales every camera's wobble: the player's comfort choice (1 as
    // authored, 0 none), never a camera's own tuning.
    static float playerScale;

    // The offset at `time` seconds.
    Vec2 offset(double time) const;
};

}  // namespace ink

INK_ENUM_NAMES(ink::CameraNoise::Profile, "Shake", "Handheld");
