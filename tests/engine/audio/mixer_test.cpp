// The mixer on generated samples: rate, gain and the silent hold.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/content/ContentError.h"

namespace ink {
namespace {

// A round, low rate: one frame is one millisecond, so expected frame counts can be worked out by
// hand.
constexpr int kRate = 1000;

std::unique_ptr<AudioClip> constantClip(float value, int frames, int rate = kRate) {
    // A constant level stays the same under resampling, so only gain and length can change what a
    // test sees.
    return AudioClip::fromSamples(std::vector<float>(static_cast<std::size_t>(frames), value), rate);
}

// Frames mixed, a block at a time, until the voice stops.
int framesUntilStopped(Mixer& mixer, Voice v, int limit = 100000) {
    float out[2 * 10];
    int total = 0;
    while (v.playing && total < limit) {
        mixer.mix({&v, 1}, out, 10, 1.0f);
        total += 10;
    }
    return total;
}

TEST(Mixer, PitchIsAPlaybackRate) {
    auto clip = constantClip(0.5f, 1000);
    Mixer mixer(kRate);
    struct Case {
        float pitch;
        int frames;
    } cases[] = {{1.0f, 1000}, {0.5f, 2000}, {2.0f, 500}, {0.25f, 4000}};
    for (const Case& c : cases) {
        Voice v{clip.get(), 0, c.pitch, 1, false, true};
        EXPECT_EQ(framesUntilStopped(mixer, v), c.frames) << "pitch " << c.pitch;
    }
    // The same holds for the device's rate differing from the clip's.
    Mixer fast(2 * kRate);
    EXPECT_EQ(framesUntilStopped(fast, Voice{clip.get(), 0, 1, 1, false, true}), 2000);
}

TEST(Mixer, HalfPitchStretchesTheWave) {
    // A ramp played at half speed passes through the midpoints between its
    // samples: linear resampling, not a repeat of each sample.
    auto clip = AudioClip::fromSamples({0.0f, 0.2f, 0.4f, 0.6f}, kRate);
    Mixer mixer(kRate);
    Voice v{clip.get(), 0, 0.5f, 1, false, true};
    float out[2 * 6];
    mixer.mix({&v, 1}, out, 6, 1.0f);
    const float want[] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(out[2 * i], want[i], 1e-6) << i;
        EXPECT_NEAR(out[2 * i + 1], want[i], 1e-6) << i;
    }
}

TEST(Mixer, VolumeAndMasterScaleTheSamples) {
    auto clip = constantClip(0.5f, 100);
    Mixer mixer(kRate);
    struct Case {
        float volume, master, expected;
    } cases[] = {{1, 1, 0.5f}, {0.3f, 1, 0.15f}, {1, 0.5f, 0.25f}, {0.5f, 0.5f, 0.125f}, {0, 1, 0}};
    for (const Case& c : cases) {
        Voice v{clip.get(), 0, 1, c.volume, false, true};
        float out[2 * 8];
        mixer.mix({&v, 1}, out, 8, c.master);
        for (float s : out) EXPECT_FLOAT_EQ(s, c.expected) << "volume " << c.volume << " master " << c.master;
    }
}

TEST(Mixer, PitchZeroIsSilentAndHoldsItsPlace) {
    auto clip = constantClip(0.8f, 100);
    Mixer mixer(kRate);
    Voice v{clip.get(), 40, 0, 1, false, true};
    float out[2 * 64];
    for (int round = 0; round < 10; ++round) mixer.mix({&v, 1}, out, 64, 1.0f);
    for (float s : out) EXPECT_EQ(s, 0.0f);
    EXPECT_TRUE(v.playing);
    EXPECT_EQ(v.position, 40);
    v.pitch = 1;
    mixer.mix({&v, 1}, out, 10, 1.0f);
    EXPECT_FLOAT_EQ(out[0], 0.8f);
    EXPECT_EQ(v.position, 50);
}

TEST(Mixer, VoicesAddAndClamp) {
    auto a = constantClip(0.4f, 50);
    auto b = constantClip(0.3f, 50);
    auto loud = constantClip(0.9f, 50);
    Mixer mixer(kRate);
    Voice two[] = {{a.get(), 0, 1, 1, false, true}, {b.get(), 0, 1, 1, false, true}};
    float out[2 * 4];
    mixer.mix(two, out, 4, 1.0f);
    EXPECT_FLOAT_EQ(out[0], 0.7f);
    EXPECT_FLOAT_EQ(mixer.limiterGain(), 1.0f) << "a sum under the limit is left alone";
    Voice three[] = {
        {a.get(), 0, 1, 1, false, true}, {loud.get(), 0, 1, 1, false, true}, {b.get(), 0, 1, 1, false, false}};
    mixer.mix(three, out, 4, 1.0f);
    EXPECT_FLOAT_EQ(out[0], Mixer::kLimit);
}

// Effects peak near full scale, so sums over it are common in a fight. The
// mix is turned down while they last rather than cut flat at full scale, and
// comes back up after; a wave keeps its shape under the limiter.
TEST(Mixer, ALoudSumIsTurnedDownNotCutFlatAndComesBack) {
    // A 441 Hz tone at the device rate, a tenth of a second.
    constexpr int kDeviceRate = 44100;
    constexpr int kFrames = 4410;
    std::vector<float> wave(kFrames);
    for (int i = 0; i < kFrames; ++i)
        wave[static_cast<std::size_t>(i)] = 0.8f * std::sin(2.0f * 3.14159265f * static_cast<float>(i) / 100.0f);
    auto a = AudioClip::fromSamples(wave, kDeviceRate);
    auto b = AudioClip::fromSamples(wave, kDeviceRate);
    auto quiet = AudioClip::fromSamples(std::vector<float>(2 * kDeviceRate, 0.5f), kDeviceRate);
    Mixer mixer(kDeviceRate);
    // Two voices of the same wave: 1.6 at its peaks.
    Voice loud[] = {{a.get(), 0, 1, 1, false, true}, {b.get(), 0, 1, 1, false, true}};
    std::vector<float> out(2 * kFrames);
    mixer.mix(loud, out.data(), kFrames, 1.0f);
    // Cut flat at the limit, 40 % of this wave would sit there. Turned down,
    // it is the same wave, smaller: past its first crest every sample is the
    // sum times one gain.
    const float gain = out[2 * 125] / (2 * wave[125]);
    EXPECT_NEAR(gain, Mixer::kLimit / 1.6f, 1e-3f);
    for (int i = 0; i < kFrames; ++i) {
        const float s = out[2 * static_cast<std::size_t>(i)];
        EXPECT_LE(std::fabs(s), Mixer::kLimit + 1e-6f) << "frame " << i;
        if (i >= 50) {
            EXPECT_NEAR(s, gain * 2 * wave[static_cast<std::size_t>(i)], 3e-3f) << "frame " << i;
        }
    }
    EXPECT_LT(mixer.limiterGain(), 0.7f);
    // Quiet again: held down at first, at full level within a second.
    Voice after{quiet.get(), 0, 1, 1, false, true};
    float first[2];
    mixer.mix({&after, 1}, first, 1, 1.0f);
    EXPECT_LT(first[0], 0.4f);
    std::vector<float> rest(2 * kDeviceRate);
    mixer.mix({&after, 1}, rest.data(), kDeviceRate - 1, 1.0f);
    EXPECT_NEAR(rest[2 * (kDeviceRate - 2)], 0.5f, 1e-3f);
    EXPECT_NEAR(mixer.limiterGain(), 1.0f, 1e-3f);
}

TEST(Mixer, LoopWrapsAndStereoKeepsItsSides) {
    auto clip = AudioClip::fromSamples({0.1f, -0.1f, 0.2f, -0.2f}, kRate, 2);
    ASSERT_EQ(clip->frames(), 2u);
    Mixer mixer(kRate);
    Voice v{clip.get(), 0, 1, 1, true, true};
    float out[2 * 5];
    mixer.mix({&v, 1}, out, 5, 1.0f);
    const float left[] = {0.1f, 0.2f, 0.1f, 0.2f, 0.1f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(out[2 * i], left[i]);
        EXPECT_FLOAT_EQ(out[2 * i + 1], -left[i]);
    }
    EXPECT_TRUE(v.playing);
}

TEST(Mixer, AdvanceKeepsTimeWithoutSamples) {
    auto clip = constantClip(0.5f, 1000);  // one second
    Voice v{clip.get(), 0, 0.5f, 1, false, true};
    Mixer::advance(v, 1.5);
    EXPECT_TRUE(v.playing);
    // 1.5 s at half pitch is 0.75 s of the clip, or 750 frames.
    EXPECT_DOUBLE_EQ(v.position, 750);
    // The last 250 frames land exactly on the end, which counts as finished: the voice stops and
    // goes back to 0.
    Mixer::advance(v, 0.5);
    EXPECT_FALSE(v.playing);
    EXPECT_EQ(v.position, 0);
    Voice looped{clip.get(), 0, 1, 1, true, true};
    Mixer::advance(looped, 2.25);
    EXPECT_TRUE(looped.playing);
    // 2.25 s are 2250 frames, and two full loops taken off leave 250.
    EXPECT_NEAR(looped.position, 250, 1e-6);
}

// A 16-bit PCM WAV file in memory.
std::string wavBytes(const std::vector<short>& samples, int rate, int channels) {
    std::string s;
    auto put32 = [&](unsigned v) {
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&](unsigned v) {
        for (int i = 0; i < 2; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    const unsigned data = static_cast<unsigned>(samples.size() * 2);
    s += "RIFF";
    put32(36 + data);
    s += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(static_cast<unsigned>(channels));
    put32(static_cast<unsigned>(rate));
    put32(static_cast<unsigned>(rate * channels * 2));
    put16(static_cast<unsigned>(channels * 2));
    put16(16);
    s += "data";
    put32(data);
    for (short v : samples) put16(static_cast<unsigned short>(v));
    return s;
}

TEST(AudioClip, DecodesWavToFloatsWithItsLength) {
    std::vector<short> pcm(22050, 0);
    // Full scale is 32768, so this is 0.5 and the next one -1. The tolerance also admits a decoder
    // that divides by 32767.
    pcm[1] = 16384;
    pcm[2] = -32768;
    auto clip = AudioClip::decodeWav(wavBytes(pcm, 22050, 1), "t.wav");
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frames(), 22050u);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_NEAR(clip->samples()[1], 0.5f, 1e-4);
    EXPECT_NEAR(clip->samples()[2], -1.0f, 1e-4);

    auto stereo = AudioClip::decodeWav(wavBytes(std::vector<short>(2000, 0), 8000, 2), "s.wav");
    EXPECT_EQ(stereo->channels(), 2);
    // 2000 samples in two channels are 1000 frames, and 1000 / 8000 is 0.125 s.
    EXPECT_FLOAT_EQ(stereo->length(), 0.125f);
}

TEST(AudioClip, BadFilesAreContentErrorsNamingTheFile) {
    // The last entry starts as a valid WAV but is cut at 30 bytes, inside its format chunk.
    const std::string bad[] = {"", "not a sound at all", wavBytes({1, 2, 3}, 8000, 1).substr(0, 30)};
    for (const std::string& bytes : bad) {
        try {
            AudioClip::decodeWav(bytes, "sounds/bad.wav");
            ADD_FAILURE() << "decoded " << bytes.size() << " bytes of junk";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "sounds/bad.wav");
        }
        EXPECT_THROW(AudioClip::decodeOgg(bytes, "sounds/bad.ogg"), ContentError);
    }
}

}  // namespace
}  // namespace ink
