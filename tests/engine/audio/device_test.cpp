// The device path end to end, on SDL's "disk" driver: it takes the mixer's
// output at the device's pace and writes it to a file, so no sound card is
// needed to check that what plays is what the sources ask for.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TempDir.h"

namespace ink {
namespace {

class AudioDevicePath : public test::SceneFixture {
protected:
    AudioDevicePath() {
        file_ = dir_ / "device.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    }
    ~AudioDevicePath() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    std::vector<float> written() {
        std::ifstream in(file_, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<float> out(bytes.size() / sizeof(float));
        if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
        return out;
    }
    test::TempDir dir_;
    std::filesystem::path file_;
};

TEST_F(AudioDevicePath, PlaysWhatTheSourceAsksAtItsVolume) {
    AudioOptions options;
    options.bufferFrames = 256;
    auto audio = std::make_unique<AudioModule>(options);
    if (!audio->deviceOpen()) GTEST_SKIP() << "SDL has no disk driver here";
    EXPECT_FALSE(log.contains("sound is off"));

    // A tenth of a second of a constant level at the device's own rate.
    auto clip = AudioClip::fromSamples(std::vector<float>(4410, 0.5f), 44100);
    auto& s = scene().createObject("Speaker").add<AudioSource>(false);
    s.setClip(clip.get());
    s.setVolume(0.5f);
    s.play();
    EXPECT_TRUE(s.isPlaying());
    // The device plays in real time; bounded so a stuck device fails fast.
    for (int i = 0; i < 400 && s.isPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(s.isPlaying()) << "the device's thread ends the clip";
    // Closing the device finishes the file; the source outlives it safely.
    audio.reset();
    s.play();
    EXPECT_TRUE(s.isPlaying()) << "without a device the source keeps time itself";
    frames(7);
    EXPECT_FALSE(s.isPlaying());
    std::vector<float> out = written();
    std::size_t loud = 0;
    for (float v : out) {
        if (v != 0.0f) {
            EXPECT_NEAR(v, 0.25f, 1e-6);
            ++loud;
        }
    }
    // Stereo frames of the whole clip, give or take a block's edge.
    EXPECT_NEAR(static_cast<double>(loud), 2 * 4410.0, 4.0);
}

}  // namespace
}  // namespace ink
