// The software mixer behind the sound device: it adds playing voices into a
// stereo float buffer, resampling each by its pitch. It knows nothing of
// threads or devices, so tests and benchmarks drive it directly.
#pragma once

#include <span>

namespace ink {

class AudioClip;

struct Voice {
    const AudioClip* clip = nullptr;
    // Read position in frames of the clip (fractional while resampling).
    double position = 0;
    // Playback rate: 1 normal, 0.5 half speed an octave down, 0 holds the
    // voice silent where it is.
    float pitch = 1;
    float volume = 1;
    bool loop = false;
    bool playing = false;
};

class Mixer {
public:
    explicit Mixer(int outputRate) : outputRate_(outputRate) {}
    int outputRate() const { return outputRate_; }

    // Overwrites `frames` stereo frames of `out` (2 * frames floats) with the
    // sum of the playing voices, each scaled by its volume and by `master`.
    // Voices advance; one that runs off the end of its clip without looping
    // stops and rewinds.
    //
    // Every effect is made to peak near full scale, so a scream over a swing
    // over the music sums past it. Cutting the sum off at full scale is heard
    // as a crackle; instead a limiter turns the whole mix down for the
    // moment, at once on the loud sample and back up over a tenth of a
    // second once it has passed. Below kLimit nothing is changed.
    void mix(std::span<Voice> voices, float* out, int frames, float master);

    // The loudest sample the limiter lets through.
    static constexpr float kLimit = 0.95f;
    // The limiter's gain now: 1 when it is not holding the mix down.
    float limiterGain() const { return gain_; }

    // Advances a voice by `seconds` of playback without producing samples
    // (how a voice behaves when no device takes the sound).
    static void advance(Voice& voice, double seconds);

private:
    int outputRate_;
    float gain_ = 1;
    int hold_ = 0;
};

}  // namespace ink
