// Sources through the null backend: with sound off they keep time by the
// real clock, so the game sees the same playing state as with a device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Registry.h"
#include "tests/support/SceneFixture.h"

namespace ink {

// Holds references to particular sources of an object, as a sound service
// configured in content does.
struct SourcePicker : Component {
    Ref<AudioSource> first;
    Ref<AudioSource> third;
};
INK_COMPONENT(SourcePicker) {
    c.field("first", &SourcePicker::first);
    c.field("third", &SourcePicker::third);
}

namespace {

class AudioSources : public test::SceneFixture {
protected:
    // SDL reads the driver name when its audio starts, so it is set before a test body can add an
    // AudioModule.
    AudioSources() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    // A clip of `seconds` at 1 kHz.
    AudioClip& clipOf(float seconds) {
        // At 1000 frames a second, 0.5 s is 500 samples. The vector may move its pointers as it
        // grows, but the clips stay put, so references returned earlier remain valid.
        clips_.push_back(
            AudioClip::fromSamples(std::vector<float>(static_cast<std::size_t>(seconds * 1000), 0.1f), 1000));
        return *clips_.back();
    }
    AudioSource& source() { return scene().createObject("Speaker").add<AudioSource>(false); }
    // Frames (1/60 s each) until the source stops, at most `limit`.
    int framesPlaying(AudioSource& s, int limit = 1000) {
        // A source that never stops returns `limit`, so the caller's comparison fails instead of
        // the test hanging.
        int n = 0;
        while (s.isPlaying() && n < limit) {
            frames(1);
            ++n;
        }
        return n;
    }

private:
    std::vector<std::unique_ptr<AudioClip>> clips_;
};

TEST_F(AudioSources, PlayingLastsTheClipLengthOverPitch) {
    // Half a second is 30 frames at 60 a second; pitch divides that: 30 / 0.5 = 60, 30 / 2 = 15.
    struct Case {
        float pitch;
        int frames;
    } cases[] = {{1.0f, 30}, {0.5f, 60}, {2.0f, 15}};
    for (const Case& c : cases) {
        AudioSource& s = source();
        s.setClip(&clipOf(0.5f));
        s.setPitch(c.pitch);
        EXPECT_FALSE(s.isPlaying());
        s.play();
        EXPECT_TRUE(s.isPlaying());
        EXPECT_EQ(framesPlaying(s), c.frames) << "pitch " << c.pitch;
        // Running out rewinds the source, so its time is 0 and not the clip's length.
        EXPECT_EQ(s.time(), 0.0f);
    }
}

TEST_F(AudioSources, PitchZeroHoldsAndTimeFollowsTheRealClock) {
    AudioSource& s = source();
    s.setClip(&clipOf(1.0f));
    s.play();
    frames(15);
    EXPECT_NEAR(s.time(), 0.25f, 1e-4);
    s.setPitch(0);
    // Ten seconds, ten times the clip's length: even a slow creep at pitch 0 would show in the
    // time or end the clip.
    frames(600);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.25f, 1e-4);
    s.setPitch(1);
    // A stopped game clock (a pause) does not stop the sound.
    clock().setTimeScale(0);
    // 15 of the clip's 60 frames were played before the hold, which leaves 45.
    EXPECT_EQ(framesPlaying(s), 45);
}

TEST_F(AudioSources, StopNewClipAndDeactivationSilence) {
    AudioSource& s = source();
    AudioClip& a = clipOf(1.0f);
    s.setClip(&a);
    s.play();
    frames(3);
    s.stop();
    EXPECT_FALSE(s.isPlaying());

    s.play();
    s.setClip(&clipOf(1.0f));
    EXPECT_FALSE(s.isPlaying()) << "a new clip stops the old one";

    s.setLoop(true);
    s.play();
    // 200 frames are over three passes of the one-second clip.
    frames(200);
    EXPECT_TRUE(s.isPlaying()) << "a looping clip goes on";
    s.object().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    // Activation does not resume what deactivation stopped, even with the loop still set.
    s.object().setActive(true);
    EXPECT_FALSE(s.isPlaying());

    AudioSource& empty = source();
    empty.play();
    EXPECT_FALSE(empty.isPlaying()) << "nothing to play";
}

TEST_F(AudioSources, ContentConfiguresSeveralSourcesAndPicksThemByIndex) {
    loadSceneJson(R"({"objects": [
        {"name": "Box", "components": [
            {"type": "AudioSource", "clip": "swing1", "playOnCreate": false, "volume": 0.4},
            {"type": "AudioSource", "clip": "music_outskirts", "loop": true, "pitch": 0.5},
            {"type": "AudioSource", "playOnCreate": false},
            {"type": "SourcePicker", "first": "Box", "third": {"object": "Box", "index": 2}}
        ]}]})");
    Object* box = scene().find("Box");
    ASSERT_NE(box, nullptr);
    std::vector<AudioSource*> all;
    box->getAll(all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_FALSE(all[0]->isPlaying());
    EXPECT_FLOAT_EQ(all[0]->volume(), 0.4f);
    ASSERT_NE(all[0]->clip(), nullptr);
    EXPECT_GT(all[0]->clip()->length(), 0.05f);
    // This entry leaves out playOnCreate, unlike the other two, so it shows the default.
    EXPECT_TRUE(all[1]->isPlaying()) << "plays on creation";
    EXPECT_TRUE(all[1]->loop());
    EXPECT_FLOAT_EQ(all[1]->pitch(), 0.5f);
    EXPECT_EQ(all[2]->clip(), nullptr);

    auto* picker = box->get<SourcePicker>();
    // A bare object name picks the object's first source; an index counts from 0, so 2 is the
    // third.
    EXPECT_EQ(picker->first.get(), all[0]);
    EXPECT_EQ(picker->third.get(), all[2]);

    // The same path loads the same clip.
    EXPECT_EQ(engine().library().load<AudioClip>("swing1"), all[0]->clip());
}

TEST_F(AudioSources, AMissingSourceIndexIsAContentError) {
    // The index 2 counts from 0, while the message counts from 1 and so says 3.
    const std::string error = loadError(R"({"objects": [{"name": "Box", "components": [
        {"type": "AudioSource"},
        {"type": "SourcePicker", "third": {"object": "Box", "index": 2}}]}]})");
    EXPECT_NE(error.find("has 1 sound sources, not 3"), std::string::npos) << error;
}

TEST_F(AudioSources, SoundOffSaysSoOnce) {
    engine().addModule(std::make_unique<AudioModule>());
    auto* audio = engine().module<AudioModule>();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(audio->deviceOpen());
    AudioSource& s = source();
    s.setClip(&clipOf(0.5f));
    s.play();
    // With the module present but no device open, the clip still takes its 30 frames.
    EXPECT_EQ(framesPlaying(s), 30);
    std::size_t off = 0;
    // `rfind` at position 0 matches only lines that start with the text. The notice must come once
    // and must not count as an error.
    for (const LogLine& l : log.lines())
        if (l.text.rfind("sound is off", 0) == 0) ++off;
    EXPECT_EQ(off, 1u);
    EXPECT_EQ(log.errors(), 0u);
}

}  // namespace
}  // namespace ink
