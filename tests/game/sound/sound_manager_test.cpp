// The sound service through the null backend (sound off): the one-shot
// pool and its give-up rule, the weapon sources, volume, slow motion, the
// pause, the music switch and the lookups with their messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Registry.h"
#include "engine/store/StoreModule.h"
#include "engine/ui/Slider.h"
#include "game/sound/SoundHelper.h"
#include "game/sound/SoundManager.h"
#include "game/sound/SoundSlider.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::AudioClip;
using ink::AudioSource;

// The service with its three configured sources first and a pool of three.
const char* const kSoundObject = R"(
    {"name": "Sound", "components": [
        {"type": "SoundManager", "sorcesCount": 3,
         "effectSound": {"object": "Sound", "index": 0},
         "effectSound2": {"object": "Sound", "index": 1},
         "music": {"object": "Sound", "index": 2}},
        {"type": "SoundHelper", "EnemyScream": ["scream1", "scream2", "scream3"],
         "Musics": ["music_outskirts", "music_docks", "music_desert"]},
        {"type": "AudioSource", "playOnCreate": false},
        {"type": "AudioSource", "playOnCreate": false},
        {"type": "AudioSource", "clip": "music_outskirts", "loop": true}
    ]})";

// The slider's change event targets its own object by name, so setting the slider's value in a
// test reaches the SoundSlider beside it through the same binding a scene uses. The configured
// value of 1 matters: a slider that reads anything else after loading got it from the saved
// volume.
const char* const kSliderObject = R"(
    {"name": "VolumeSlider", "components": [
        {"type": "Slider", "value": 1,
         "onValueChanged": [{"target": "VolumeSlider", "operation": "OnValueChanged"}]},
        {"type": "SoundSlider"}
    ]})";

// Joins the object literals with commas, so two of them give {"objects": [A,B]}. The text is not
// checked here; a malformed literal shows up when the scene is loaded.
std::string sceneOf(std::initializer_list<const char*> objects) {
    std::string s = R"({"objects": [)";
    bool first = true;
    for (const char* o : objects) {
        if (!first) s += ",";
        s += o;
        first = false;
    }
    return s + "]}";
}

class SoundService : public ink::test::SceneFixture {
protected:
    void loadService() { loadSceneJson(sceneOf({kSoundObject})); }
    // Dereferences the instance unchecked, so a scene with the service has to be loaded first.
    SoundManager& manager() { return *SoundManager::instance; }
    AudioClip* clip(const char* path) { return engine().library().load<AudioClip>(path); }
    AudioSource& pooled(std::size_t i) { return *manager().workingSorces.at(i); }
    // A snapshot in pool order, so that one comparison shows which sources are busy and not just
    // how many.
    std::vector<bool> poolBusy() {
        std::vector<bool> busy;
        for (const auto& s : manager().workingSorces) busy.push_back(s->isPlaying());
        return busy;
    }
};

TEST_F(SoundService, CreationBuildsThePoolAndAppliesTheSavedVolume) {
    // Stored before the scene loads, because the service takes its volume while it is being
    // created.
    ink::settings().setFloat("volume", 0.6f);
    loadService();
    ASSERT_TRUE(SoundManager::instance);
    SoundManager& m = manager();
    ASSERT_EQ(m.workingSorces.size(), 3u);
    // Three sources configured in the scene plus the three that sorcesCount asks for.
    ASSERT_EQ(m.AllSorces.size(), 6u);
    for (const auto& s : m.workingSorces) {
        EXPECT_FALSE(s->isPlaying());
        EXPECT_FALSE(s->playOnCreate());
        EXPECT_EQ(s->clip(), nullptr);
    }
    for (const auto& s : m.AllSorces) EXPECT_FLOAT_EQ(s->volume(), 0.6f);
    // The scene's own sources come first in the list, in component order, so index 2 is the music.
    EXPECT_EQ(m.music.get(), m.AllSorces[2].get());
    EXPECT_TRUE(m.music->isPlaying());
    EXPECT_TRUE(m.SoundHelper);
    EXPECT_EQ(m.Corutine, 0);
}

TEST_F(SoundService, AFullPoolDropsTheSound) {
    loadService();
    AudioClip* hit = clip("hit1");
    for (int i = 0; i < 3; ++i) manager().PlaySingle(hit);
    EXPECT_EQ(poolBusy(), std::vector<bool>({true, true, true}));
    // The counter stands for one-shots still holding a source, so it rises with each accepted
    // sound and falls as their waits end.
    EXPECT_EQ(manager().Corutine, 3);
    manager().PlaySingle(clip("coins"));
    EXPECT_EQ(manager().Corutine, 3) << "a fourth sound is not played";
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(pooled(i).clip(), hit);

    // Each one-shot holds its source for the clip's length in game time.
    seconds(hit->length() + 0.05);
    EXPECT_EQ(poolBusy(), std::vector<bool>({false, false, false}));
    EXPECT_EQ(manager().Corutine, 0);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(pooled(i).clip(), nullptr);
    // With the whole pool released, the choice starts at the first source again.
    manager().PlaySingle(hit);
    EXPECT_EQ(poolBusy(), std::vector<bool>({true, false, false}));
}

// The give-up rule looks at the last source, not at the whole pool: if that one is busy and so is
// the first, the sound is dropped although the middle one is idle. The three cases fix this order,
// which a plain search for a free source would change.
TEST_F(SoundService, TheLastSourceHoldingAClipGivesUpEvenWithAFreeMiddle) {
    // Long and short clips fill the pool; once the short ones end, a new
    // sound finds the first source busy.
    struct Case {
        const char* name;
        const char* pool[3];
        bool played;
        // The source expected to take the new sound, or -1 when it is dropped.
        int freeSource;
    } cases[] = {
        {"last busy, middle free: dropped", {"boss_roar", "hit1", "boss_roar"}, false, -1},
        {"last free, middle busy: played on the last", {"boss_roar", "boss_roar", "hit1"}, true, 2},
        {"first free: played on it", {"hit1", "boss_roar", "boss_roar"}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene gives each case an empty pool; one-shots left from the case before would
        // upset the count.
        loadService();
        for (const char* name : c.pool) manager().PlaySingle(clip(name));
        // Long enough for hit1 to end and short enough for boss_roar to go on, which leaves two
        // busy sources in each case.
        seconds(0.5);
        const int before = manager().Corutine;
        EXPECT_EQ(before, 2);
        manager().PlaySingle(clip("coins"));
        EXPECT_EQ(manager().Corutine, before + (c.played ? 1 : 0));
        for (int i = 0; i < 3; ++i) {
            AudioClip* held = pooled(static_cast<std::size_t>(i)).clip();
            if (i == c.freeSource) {
                // In the first case this is source 1: its hit is over, its clip is released, and
                // the dropped coins must not have landed there.
                EXPECT_EQ(held, clip("coins"));
            } else if (std::string(c.pool[i]) == "hit1") {
                EXPECT_EQ(held, nullptr);
            }
        }
    }
}

// Game time and a sound's own time part when the time scale and the pitch
// differ. A one-shot is neither cut off by its own wait ending early nor
// does a finished one's wait cut the next sound given its source.
TEST_F(SoundService, AOneShotIsNotCutOffWhenTimeAndPitchDiffer) {
    loadService();
    AudioClip* hit = clip("hit1");
    AudioClip* coins = clip("coins");
    // The two lengths carry the timings below. At half speed 0.1 s of game time is 0.2 s of real
    // time, enough for the hit to finish sounding; the next 0.08 s is 0.16 s of real time, too
    // short for the coins to finish.
    ASSERT_LT(hit->length(), 0.2f);
    ASSERT_GT(coins->length(), 0.3f);

    // Time at half speed, sound at full: the hit is over in real time while
    // its wait runs on; the source goes to the coins.
    clock().setTimeScale(0.5f);
    manager().PlaySingle(hit);
    seconds(0.1);
    ASSERT_FALSE(pooled(0).isPlaying());
    manager().PlaySingle(coins);
    // The source is given away as soon as it stops sounding, even though the hit's wait has not
    // ended. That overlap of two waits on one source is what the next checks depend on.
    ASSERT_EQ(pooled(0).clip(), coins);
    seconds(0.08);  // the hit's wait is over
    EXPECT_TRUE(pooled(0).isPlaying()) << "the hit's end cut off the coins";
    EXPECT_EQ(pooled(0).clip(), coins);
    // The hit's wait has left the count, and the coins' wait is the one that remains.
    EXPECT_EQ(manager().Corutine, 1);
    seconds(0.4);
    EXPECT_EQ(pooled(0).clip(), nullptr);
    EXPECT_EQ(manager().Corutine, 0);

    // Sound at half pitch (slow motion), time at full: the hit sounds twice
    // its length and keeps its source to the end.
    clock().setTimeScale(1);
    manager().SoundSlowmo(0.5f);
    manager().PlaySingle(hit);
    // At half pitch the hit lasts twice its length, so here it is a little past its middle. The
    // second step brings the total to twice the length plus 0.05 s, just past its end.
    seconds(hit->length() + 0.05);
    EXPECT_TRUE(pooled(0).isPlaying()) << "the hit was cut off at its length in game time";
    EXPECT_EQ(pooled(0).clip(), hit);
    seconds(hit->length());
    EXPECT_FALSE(pooled(0).isPlaying());
    EXPECT_EQ(pooled(0).clip(), nullptr);
    EXPECT_EQ(manager().Corutine, 0);
}

TEST_F(SoundService, RandomEffectPlaysOneOfTheClips) {
    loadService();
    const auto& screams = SoundHelper::Instance()->EnemyScream;
    ASSERT_EQ(screams.size(), 3u);
    manager().RandomEffect(screams);
    AudioClip* played = pooled(0).clip();
    // The pick is random, so membership in the list is the most that can be asked of it.
    EXPECT_NE(std::find(screams.begin(), screams.end(), played), screams.end());
    EXPECT_TRUE(pooled(0).isPlaying());
    manager().RandomEffect({});
    manager().PlaySingle(nullptr);
    EXPECT_EQ(manager().Corutine, 1) << "nothing to play takes no source";
}

// The requested pitch is one end of the range and may be the lower or the upper one: 0.5 may come
// out anywhere from 0.5 to 1.1, and 1.5 anywhere from 1.0 to 1.5.
TEST_F(SoundService, SwingsPlayOnTheEffectSourceWithARandomPitch) {
    loadService();
    AudioSource& swing = *manager().effectSound;
    AudioClip* a = clip("swing1");
    struct Case {
        float pitch, low, high;
    } cases[] = {{1.0f, 1.0f, 1.1f}, {0.5f, 0.5f, 1.1f}, {1.5f, 1.0f, 1.5f}};
    for (const Case& c : cases) {
        // Repeated because a single random draw could fall inside the bounds by luck.
        for (int i = 0; i < 50; ++i) {
            manager().PlaySingleInEffectSound(a, c.pitch);
            EXPECT_GE(swing.pitch(), c.low - 1e-6f);
            EXPECT_LE(swing.pitch(), c.high + 1e-6f);
        }
    }
    manager().PlaySingleInEffectSound(a, 1);
    // Moves the swing off its start; otherwise the zero time checked after the next swing would
    // prove nothing.
    frames(5);
    EXPECT_GT(swing.time(), 0.0f);
    manager().PlaySingleInEffectSound(clip("swing2"), 1);
    EXPECT_EQ(swing.time(), 0.0f) << "a new swing cuts off the previous one";
    EXPECT_EQ(swing.clip(), clip("swing2"));
    // Swings have their own source and are not counted as one-shots, so they cannot use up the
    // pool.
    EXPECT_EQ(manager().Corutine, 0);

    manager().PlaySingleInEffectSound2(clip("weapon_spell"));
    EXPECT_TRUE(manager().effectSound2->isPlaying());
    EXPECT_EQ(manager().effectSound2->clip(), clip("weapon_spell"));
}

TEST_F(SoundService, VolumeChosenOnTheSliderIsSavedAppliedAndRestored) {
    loadSceneJson(sceneOf({kSoundObject, kSliderObject}));
    frames(1);
    auto* slider = scene().find("VolumeSlider")->get<ink::Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    slider->setValue(0.3f);
    // The fallback of -1 makes a volume that was never stored fail the check.
    EXPECT_FLOAT_EQ(ink::settings().getFloat("volume", -1), 0.3f);
    for (const auto& s : manager().AllSorces) EXPECT_FLOAT_EQ(s->volume(), 0.3f);
    EXPECT_FLOAT_EQ(manager().music->volume(), 0.3f);

    // The next scene's service starts at the saved volume, and so does its
    // slider.
    loadSceneJson(sceneOf({kSoundObject, kSliderObject}));
    frames(1);
    for (const auto& s : manager().AllSorces) EXPECT_FLOAT_EQ(s->volume(), 0.3f);
    // The scene text says 1, so 0.3 can only have come from the settings.
    EXPECT_FLOAT_EQ(scene().find("VolumeSlider")->get<ink::Slider>()->value(), 0.3f);
}

TEST_F(SoundService, TheSavedVolumeIsFlushed) {
    auto store = std::make_unique<ink::MemoryStore>();
    // Taken before the store is moved into the module, which owns it from then on; the pointer
    // serves for looking at the flush count and the stored value.
    ink::MemoryStore* memory = store.get();
    engine().addModule(std::make_unique<ink::StoreModule>(std::move(store)));
    loadService();
    // Loading may flush too, so the test compares with a count taken after it.
    const int before = memory->flushCount();
    manager().VolumeController(0.25f);
    EXPECT_GT(memory->flushCount(), before);
    EXPECT_FLOAT_EQ(memory->getFloat("volume"), 0.25f);
    EXPECT_FLOAT_EQ(SoundManager::mainVolume(), 0.25f);
}

TEST_F(SoundService, PauseHoldsTheEffectsAndTheMusicPlaysOn) {
    loadService();
    SoundManager& m = manager();
    m.PlaySingle(clip("boss_roar"));
    m.PlaySingleInEffectSound(clip("swing3"), 1);
    frames(3);
    const float roarAt = pooled(0).time();
    const float musicAt = m.music->time();

    // The pause panel stops time and the effects.
    clock().setTimeScale(0);
    m.StopSoundEffect();
    for (std::size_t i = 0; i < m.AllSorces.size(); ++i) {
        AudioSource& s = *m.AllSorces[i];
        // The music is recognised by address, since it sits in the same list as the effects.
        EXPECT_FLOAT_EQ(s.pitch(), &s == m.music.get() ? 1.0f : 0.0f) << "source " << i;
    }
    // Counted in frames because game time stands still at scale 0. Sixty frames make the one
    // second by which the music is expected to advance.
    frames(60);
    EXPECT_TRUE(m.music->isPlaying());
    EXPECT_NEAR(m.music->time(), musicAt + 1.0f, 1e-3) << "the music goes on in real time";
    EXPECT_FLOAT_EQ(pooled(0).time(), roarAt) << "a held effect does not move";
    EXPECT_TRUE(pooled(0).isPlaying());
    // The roar's wait is held along with its sound, so the pause does not free its source.
    EXPECT_EQ(m.Corutine, 1);

    // Resume.
    clock().setTimeScale(1);
    m.SoundSlowmo(1);
    for (const auto& s : m.AllSorces) EXPECT_FLOAT_EQ(s->pitch(), 1.0f);
    // The roar played a few frames before the pause, so its full length is more than what is left
    // of it.
    seconds(clip("boss_roar")->length());
    EXPECT_EQ(m.Corutine, 0);
    EXPECT_FALSE(pooled(0).isPlaying());
}

TEST_F(SoundService, SlowMotionLowersEveryPitch) {
    loadService();
    manager().SoundSlowmo(0.5f);
    for (const auto& s : manager().AllSorces) EXPECT_FLOAT_EQ(s->pitch(), 0.5f);
    // Pooled sources made later take the pitch only from the next call.
    manager().PlaySingle(clip("hit2"));
    // Playing a one-shot leaves the source's pitch as slow motion set it.
    EXPECT_FLOAT_EQ(pooled(0).pitch(), 0.5f);
}

TEST_F(SoundService, SwitchMusickAdvancesAndStopsAtTheEnd) {
    loadService();
    SoundManager& m = manager();
    // The scene starts on the first entry of Musics, so the first switch goes to the second.
    m.SwitchMusick();
    EXPECT_EQ(m.music->clip(), clip("music_docks"));
    EXPECT_FALSE(m.music->isPlaying()) << "switching does not start the music";
    m.SwitchMusick();
    EXPECT_EQ(m.music->clip(), clip("music_desert"));
    m.SwitchMusick();
    EXPECT_EQ(m.music->clip(), clip("music_desert")) << "past the end the clip stays";
    m.SwitchMusick(clip("music_outskirts"));
    EXPECT_EQ(m.music->clip(), clip("music_outskirts"));

    // By name, as a control binding calls it.
    EXPECT_TRUE(m.invoke("SwitchMusick", ink::OpArg::ofObject(clip("music_docks"))));
    EXPECT_EQ(m.music->clip(), clip("music_docks"));
}

TEST_F(SoundService, ASecondServiceDestroysItsOwnObject) {
    std::string second = kSoundObject;
    // 15 is the length of the text being replaced, from the quote before name to the quote after
    // Sound.
    second.replace(second.find(R"("name": "Sound")"), 15, R"("name": "Sound2")");
    for (const char* ref : {R"("object": "Sound",)"}) {
        std::size_t at = 0;
        // The copy's references must follow its new name, or its service would be wired to the
        // first object's sources. The search goes on one character past each match and ends
        // because the replacement no longer contains the searched text.
        while ((at = second.find(ref, at)) != std::string::npos) {
            second.replace(at, std::string(ref).size(), R"("object": "Sound2",)");
            at += 1;
        }
    }
    loadSceneJson(sceneOf({kSoundObject, second.c_str()}));
    ink::Object* firstObject = scene().find("Sound");
    ASSERT_TRUE(SoundManager::instance);
    EXPECT_EQ(&SoundManager::instance->object(), firstObject);
    // The duplicate's object is looked for after a frame has passed, while the instance is checked
    // right after loading: the first service must hold it from the start.
    frames(1);
    EXPECT_EQ(scene().find("Sound2"), nullptr);
    EXPECT_NE(scene().find("Sound"), nullptr);
}

TEST_F(SoundService, LookupsSayWhatIsWrong) {
    loadSceneJson(sceneOf({kSliderObject}));
    frames(1);
    EXPECT_EQ(SoundHelper::Instance(), nullptr);
    EXPECT_EQ(log.count("No SoundHelper in the scene"), 1u);

    // Cleared so that the counts below cover just the slider's message.
    log.clear();
    scene().find("VolumeSlider")->get<ink::Slider>()->setValue(0.5f);
    EXPECT_EQ(log.count("Нет - [SoundManager] !!!"), 1u);
    EXPECT_EQ(log.errors(), 0u) << "the slider only logs";

    loadSceneJson(R"({"objects": [
        {"name": "A", "components": [{"type": "SoundHelper"}]},
        {"name": "B", "components": [{"type": "SoundHelper"}]}]})");
    log.clear();
    SoundHelper* found = SoundHelper::Instance();
    // With two helpers the first in the scene is used and the error reported. The lookup that
    // found nothing in the earlier scene does not stick.
    EXPECT_EQ(found, scene().find("A")->get<SoundHelper>());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "SoundHelper more than one");
    EXPECT_EQ(log.lines()[0].level, ink::LogLevel::Error);
    // A second call must return without searching again, which would log the error a second time.
    SoundHelper::Instance();
    EXPECT_EQ(log.lines().size(), 1u) << "looked up once";
}

}  // namespace
