// The shipped sounds against the shipped music, through the game's own mixer:
// a cue a player should hear has to stand out of what sounds with it. A
// weapon's spell usually kills, so it sounds over a scream as well as over
// the music; the other effects over the music's loudest stretch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "game/items/Item.h"
#include "tests/support/SceneFixture.h"

namespace {

using ink::AudioClip;
using ink::Mixer;
using ink::Voice;

constexpr int kRate = 44100;
constexpr double kWindow = 0.3;  // seconds of a cue that have to be heard

const char* const kMusic[] = {"music_outskirts", "music_docks", "music_desert", "music_arena"};
const char* const kScreams[] = {"scream1", "scream2", "scream3", "scream4"};

// RMS of the mix of `voices` over `seconds`, through a mixer of its own.
double rmsOf(std::vector<Voice> voices, double seconds) {
    Mixer mixer(kRate);
    const int frames = static_cast<int>(seconds * kRate);
    std::vector<float> out(2 * static_cast<std::size_t>(frames));
    mixer.mix(voices, out.data(), frames, 1.0f);
    double sum = 0;
    for (float v : out) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(out.size()));
}

double db(double v) { return 20 * std::log10(std::max(v, 1e-9)); }

// Where in the track its loudest window starts, in frames of the clip.
double loudestStart(const AudioClip& music) {
    const auto& s = music.samples();
    const std::size_t ch = static_cast<std::size_t>(music.channels());
    const std::size_t window = static_cast<std::size_t>(kWindow * music.sampleRate());
    const std::size_t frames = music.frames();
    double best = -1;
    std::size_t at = 0;
    for (std::size_t start = 0; start + window <= frames; start += window / 2) {
        double sum = 0;
        for (std::size_t i = start * ch; i < (start + window) * ch; ++i) sum += static_cast<double>(s[i]) * s[i];
        if (sum > best) {
            best = sum;
            at = start;
        }
    }
    return static_cast<double>(at);
}

class SoundLevels : public ink::test::SceneFixture {
protected:
    AudioClip* clip(const std::string& name) { return engine().library().load<AudioClip>(name); }
    Voice voice(AudioClip* c, double at = 0) { return Voice{c, at, 1, 1, false, true}; }
    // How far the cue's own sound is over (positive) or under everything else,
    // over the window or the cue's length if it is shorter.
    double margin(AudioClip* cue, std::vector<Voice> rest) {
        const double seconds = std::min<double>(kWindow, cue->length());
        return db(rmsOf({voice(cue)}, seconds)) - db(rmsOf(rest, seconds));
    }
};

// A sound 6 dB under what plays with it is lost to a player on a phone; the
// heavy weapons' spell once was, under the docks' music and the screams.
constexpr double kHeard = -6.0;

TEST_F(SoundLevels, EveryWeaponsSpellIsHeardOverAScreamAndTheLoudestMusic) {
    for (const char* name : {"Sword", "Shovel", "Cudgel", "Staff", "Stave"}) {
        auto* weapon = dynamic_cast<Items::Weapon*>(engine().library().load<Item>(name));
        ASSERT_NE(weapon, nullptr) << name;
        ASSERT_NE(weapon->WeaponSpellMainSound, nullptr) << name;
        for (const char* m : kMusic) {
            AudioClip* music = clip(m);
            const double at = loudestStart(*music);
            for (const char* s : kScreams) {
                const double d = margin(weapon->WeaponSpellMainSound, {voice(music, at), voice(clip(s))});
                EXPECT_GE(d, kHeard) << name << "'s spell (" << weapon->WeaponSpellMainSound->path() << ") over " << s
                                     << " and " << m << ": " << d << " dB";
            }
        }
    }
}

// A boss's punch lands while the player swings: it has to come through the
// swing and the music, as the killing swing through its scream.
TEST_F(SoundLevels, ABlowIsHeardOverASwingAndASwingOverAScream) {
    std::vector<AudioClip*> swings;
    for (const char* name : {"Sword", "Shovel", "Cudgel", "Staff", "Stave"}) {
        auto* weapon = dynamic_cast<Items::Weapon*>(engine().library().load<Item>(name));
        ASSERT_NE(weapon, nullptr) << name;
        for (AudioClip* c : weapon->SoundEffect) swings.push_back(c);
    }
    ASSERT_FALSE(swings.empty());
    for (const char* m : kMusic) {
        AudioClip* music = clip(m);
        const double at = loudestStart(*music);
        for (AudioClip* swing : swings) {
            for (const char* h : {"hit1", "hit2", "hit3"}) {
                const double d = margin(clip(h), {voice(music, at), voice(swing)});
                EXPECT_GE(d, kHeard) << h << " over " << swing->path() << " and " << m << ": " << d << " dB";
            }
            for (const char* s : kScreams) {
                const double d = margin(swing, {voice(music, at), voice(clip(s))});
                EXPECT_GE(d, kHeard) << swing->path() << " over " << s << " and " << m << ": " << d << " dB";
            }
        }
    }
}

TEST_F(SoundLevels, SwingsBlowsScreamsAndTheRoarStandOutOfTheMusic) {
    std::vector<AudioClip*> cues;
    for (const char* name : {"Sword", "Shovel", "Cudgel", "Staff", "Stave"}) {
        auto* weapon = dynamic_cast<Items::Weapon*>(engine().library().load<Item>(name));
        ASSERT_NE(weapon, nullptr) << name;
        ASSERT_FALSE(weapon->SoundEffect.empty()) << name;
        for (AudioClip* c : weapon->SoundEffect) cues.push_back(c);
    }
    for (const char* s : kScreams) cues.push_back(clip(s));
    for (const char* s : {"hit1", "hit2", "hit3", "boss_roar", "boulder_break", "coins"}) cues.push_back(clip(s));
    for (const char* m : kMusic) {
        AudioClip* music = clip(m);
        const double at = loudestStart(*music);
        for (AudioClip* cue : cues) {
            const double d = margin(cue, {voice(music, at)});
            EXPECT_GE(d, kHeard) << cue->path() << " over " << m << ": " << d << " dB";
        }
    }
}

}  // namespace
