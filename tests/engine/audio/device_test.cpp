// The device path end to end, on SDL's "disk" driver: it takes the mixer's
// output at the device's pace and writes it to a file, so no sound card is
// needed to check that what plays is what the sources ask for.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundRecording.h"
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

// With no device, a recording still gets the mixer's output, mixed at the
// engine's real clock: what a headless run heard, sample for sample, with the
// list saying where each sound began and how it ended.
class SoundRecordingTest : public test::SceneFixture {};

TEST_F(SoundRecordingTest, WithoutADeviceTheMixIsRecordedAtTheEngineClock) {
    test::TempDir dir;
    const std::string wav = (dir.path() / "mix.wav").string();
    {
        AudioOptions options;
        options.useDevice = false;
        options.recordPath = wav;
        auto audio = std::make_unique<AudioModule>(options);
        ASSERT_TRUE(audio->recording());
        ASSERT_TRUE(AudioModule::activeDevice());
        Engine& run = engine();
        const auto step = [&](int n) {
            for (int i = 0; i < n; ++i) {
                run.step();
                audio->render();
            }
        };
        // A tenth of a second of 0.5, then the same cut off by a second play.
        auto clip = AudioClip::fromSamples(std::vector<float>(4410, 0.5f), 44100);
        auto& s = scene().createObject("Speaker").add<AudioSource>(false);
        s.setClip(clip.get());
        step(3);
        s.play();
        step(12);  // 0.2 s: the clip has run out
        EXPECT_FALSE(s.isPlaying()) << "the voice keeps the recording's time";
        s.play();
        step(2);
        s.play();
        step(1);
        s.stop();
        AudioModule::mark("done");
        step(1);
    }
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44u);
    std::uint32_t dataBytes = 0;
    std::memcpy(&dataBytes, bytes.data() + 40, 4);
    ASSERT_EQ(dataBytes, bytes.size() - 44) << "the header says how much was written";
    std::vector<float> out((bytes.size() - 44) / sizeof(float));
    std::memcpy(out.data(), bytes.data() + 44, out.size() * sizeof(float));
    // 19 frames of a 60 Hz clock.
    EXPECT_NEAR(static_cast<double>(out.size() / 2), 19 * 44100.0 / 60, 2);

    std::ifstream list(wav + ".cues.tsv");
    std::string header, line;
    std::getline(list, header);
    std::vector<std::vector<std::string>> rows;
    while (std::getline(list, line)) {
        std::vector<std::string> row;
        std::stringstream fields(line);
        for (std::string f; std::getline(fields, f, '\t');) row.push_back(f);
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 6u);
    const char* events[] = {"play", "play", "cut", "play", "stop", "mark"};
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][2], events[i]) << "row " << i;
    EXPECT_EQ(rows[5][3], "done");
    // The first sound is in the output from its cue's frame on, at its level,
    // and nothing before it.
    const long first = std::stol(rows[0][0]);
    EXPECT_NEAR(static_cast<double>(first), 3 * 44100.0 / 60, 2);
    for (long f = 0; f < first; ++f) ASSERT_EQ(out[2 * static_cast<std::size_t>(f)], 0.0f) << "frame " << f;
    for (long f = first; f < first + 4410; ++f) ASSERT_FLOAT_EQ(out[2 * static_cast<std::size_t>(f)], 0.5f);
    EXPECT_EQ(out[2 * static_cast<std::size_t>(first + 4410)], 0.0f);
}

// A recording the disk does not take whole says so instead of leaving a
// short file that reads like the whole run: here the disk is "full" once the
// file reaches a few kilobytes (the process's file size limit).
TEST(SoundRecordingFile, ADiskThatFillsUpIsReported) {
    struct Case {
        const char* name;
        rlim_t limit;  // bytes a file may reach; RLIM_INFINITY: the disk takes all
        bool failed;
    } cases[] = {{"room for all", RLIM_INFINITY, false}, {"full after 4 KB", 4096, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string wav = (dir.path() / "mix.wav").string();
        rlimit old{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        SoundRecording r(wav, 44100);
        ASSERT_TRUE(r.ok());
        rlimit small = old;
        small.rlim_cur = std::min(c.limit, old.rlim_max);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const std::vector<float> block(2 * 1024, 0.25f);
        for (int i = 0; i < 8; ++i) r.write(block.data(), 1024);
        r.finish();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldSignal);
        EXPECT_EQ(r.failed(), c.failed) << r.why();
        if (c.failed) {
            EXPECT_NE(r.why().find("incomplete"), std::string::npos) << r.why();
        } else {
            EXPECT_EQ(std::filesystem::file_size(wav), 44u + 8u * 1024u * 8u);
        }
    }
}

}  // namespace
}  // namespace ink
