/*
 * Turns a time in seconds into a small 2D offset by adding fixed sine waves per axis, carrying no
 * state between calls, so equal times and settings give equal wobble.
 */
#include "engine/camera/CameraNoise.h"

#include <cmath>

#include "engine/math/SimMath.h"
#include "engine/scene/Registry.h"
#include "engine/scene/StaticState.h"

namespace ink {

INK_STATIC(float, CameraNoise::playerScale, 1.0f);

namespace {
// Frequency is in cycles per second before the frequency gain, phase in radians. The amplitudes in
// each table add up to 1, so a sum stays within -1 to 1 and the gain alone sets the greatest
// offset: at 0.3, 0.3 units per axis.
struct Wave {
    float frequency, amplitude, phase;
};
// Incommensurate frequencies so the wobble never visibly repeats.
constexpr Wave kShakeX[] = {{7.3f, 0.6f, 0.0f}, {13.1f, 0.3f, 1.3f}, {21.7f, 0.1f, 2.1f}};
constexpr Wave kShakeY[] = {{8.9f, 0.6f, 0.7f}, {15.3f, 0.3f, 2.9f}, {23.9f, 0.1f, 0.4f}};
constexpr Wave kHandX[] = {{0.31f, 0.7f, 0.0f}, {0.73f, 0.3f, 1.9f}};
constexpr Wave kHandY[] = {{0.37f, 0.7f, 1.1f}, {0.91f, 0.3f, 0.3f}};

template <std::size_t N>
float sum(const Wave (&waves)[N], double t, float gain) {
    float v = 0;
    for (const Wave& w : waves)
        v += w.amplitude * static_cast<float>(sim::sin(2 * 3.14159265358979 * w.frequency * gain * t + w.phase));
    return v;
}
}  // namespace

Vec2 CameraNoise::offset(double t) const {
    const float gain = amplitudeGain * playerScale;
    if (profile == Profile::Handheld) return Vec2{sum(kHandX, t, frequencyGain), sum(kHandY, t, frequencyGain)} * gain;
    return Vec2{sum(kShakeX, t, frequencyGain), sum(kShakeY, t, frequencyGain)} * gain;
}

INK_COMPONENT(CameraNoise) {
    c.field("profile", &CameraNoise::profile);
    c.field("amplitudeGain", &CameraNoise::amplitudeGain);
    c.field("frequencyGain", &CameraNoise::frequencyGain);
}

}  // namespace ink
