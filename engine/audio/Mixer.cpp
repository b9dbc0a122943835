#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/audio/AudioClip.h"

namespace ink {
namespace {

// Adds one voice into `out`; returns false when it ran off its clip's end.
template <int Channels>
bool mixVoice(Voice& v, float* out, int frames, double step, float gain) {
    const float* s = v.clip->samples().data();
    const auto count = static_cast<std::ptrdiff_t>(v.clip->frames());
    const double end = static_cast<double>(count);
    double pos = v.position;
    for (int i = 0; i < frames; ++i) {
        if (pos >= end) {
            if (!v.loop) {
                v.position = 0;
                return false;
            }
            pos = std::fmod(pos, end);
        }
        const auto i0 = static_cast<std::ptrdiff_t>(pos);
        const float frac = static_cast<float>(pos - static_cast<double>(i0));
        // The sample after the last is the first again when looping, else
        // silence, so a loop has no click at its seam.
        std::ptrdiff_t i1 = i0 + 1;
        const bool past = i1 >= count;
        if (past) i1 = 0;
        if constexpr (Channels == 1) {
            const float a = s[i0];
            const float b = past && !v.loop ? 0.0f : s[i1];
            const float x = (a + (b - a) * frac) * gain;
            out[2 * i] += x;
            out[2 * i + 1] += x;
        } else {
            for (int c = 0; c < 2; ++c) {
                const float a = s[2 * i0 + c];
                const float b = past && !v.loop ? 0.0f : s[2 * i1 + c];
                out[2 * i + c] += (a + (b - a) * frac) * gain;
            }
        }
        pos += step;
    }
    if (pos >= end && !v.loop) {
        v.position = 0;
        return false;
    }
    v.position = pos;
    return true;
}

}  // namespace

void Mixer::mix(std::span<Voice> voices, float* out, int frames, float master) {
    std::fill(out, out + 2 * static_cast<std::ptrdiff_t>(frames), 0.0f);
    for (Voice& v : voices) {
        if (!v.playing || !v.clip || v.clip->frames() == 0) continue;
        // Pitch 0 holds the voice where it is: it stays playing, silent.
        if (v.pitch <= 0) continue;
        const double step = static_cast<double>(v.pitch) * v.clip->sampleRate() / outputRate_;
        const float gain = v.volume * master;
        const bool more =
            v.clip->channels() == 2 ? mixVoice<2>(v, out, frames, step, gain) : mixVoice<1>(v, out, frames, step, gain);
        if (!more) v.playing = false;
    }
    // The gain holds for 30 ms after each crest near the limit, longer than
    // a low note's cycle, so the next crest does not find it risen and cut
    // again; then it goes back to full over about 0.1 s.
    const float rate = static_cast<float>(outputRate_);
    // (1 - e^-x for so small an x is x.)
    const float release = 1.0f / (0.1f * rate);
    const int holdFrames = static_cast<int>(0.03f * rate);
    float gain = gain_;
    int hold = hold_;
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        if (hold > 0)
            --hold;
        else
            gain += (1.0f - gain) * release;
        const float loud = std::max(std::fabs(l), std::fabs(r)) * gain;
        if (loud > kLimit) gain *= kLimit / loud;
        // Crests that come back near the limit keep the gain where it is.
        if (loud > 0.9f * kLimit && gain < 1.0f) hold = holdFrames;
        l = std::clamp(l * gain, -kLimit, kLimit);
        r = std::clamp(r * gain, -kLimit, kLimit);
    }
    gain_ = gain;
    hold_ = hold;
}

void Mixer::advance(Voice& v, double seconds) {
    if (!v.playing) return;
    if (!v.clip || v.clip->frames() == 0) {
        v.playing = false;
        v.position = 0;
        return;
    }
    if (v.pitch <= 0 || seconds <= 0) return;
    const double end = static_cast<double>(v.clip->frames());
    v.position += seconds * v.pitch * v.clip->sampleRate();
    // Clock sums of frame times land a hair short of the end they mean.
    if (v.position < end - 1e-6) return;
    if (v.loop) {
        v.position = std::fmod(v.position, end);
    } else {
        v.position = 0;
        v.playing = false;
    }
}

}  // namespace ink
