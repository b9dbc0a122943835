// The scene's sound service: a pool of sources for short one-shot sounds
// (screams, hits, boss sounds), two sources for the player's weapon, and the
// music. It applies the saved master volume to every source, lowers their
// pitch for slow motion and holds the effects silent during a pause.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/random/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/time/Routine.h"
#include "game/core/GameSession.h"

namespace ink {
class AudioClip;
class AudioSource;
}  // namespace ink
class SoundHelper;

class SoundManager : public ink::Component {
public:
    // Configured.
    int sorcesCount = 8;                      // spelling kept: content sets it by this name
    ink::Ref<ink::AudioSource> effectSound;   // the weapon's swings
    ink::Ref<ink::AudioSource> effectSound2;  // the weapon's spell
    ink::Ref<ink::AudioSource> music;
    // Range of the random base pitch of swing sounds.
    float lowPitchRange = 1.0f;
    float highPitchRange = 1.1f;

    // Made at creation. The pool, in creation order.
    std::vector<ink::Ref<ink::AudioSource>> workingSorces;  // spelling kept: the game's own name
    // Every source on the object: pool, effect sources and music.
    std::vector<ink::Ref<ink::AudioSource>> AllSorces;  // spelling kept: the game's own name
    ink::Ref<::SoundHelper> SoundHelper;
    // One-shot plays in progress.
    int Corutine = 0;  // spelling kept: the game's own name
    // Position in SoundHelper.Musics for the music switch.
    int musicIndex = 0;

    struct ScenePart {
        static constexpr ink::Lifetime lifetime = ink::Lifetime::Scene;
        ink::Ref<SoundManager> instance{};
    };
    // The registered service; empty once its object is destroyed.
    static constexpr ink::SessionValue<&ScenePart::instance> instance{};

    // The saved master volume ("volume" in the store, 1 when absent).
    static float mainVolume();
    static void setMainVolume(float value);

    void onCreate() override;

    // Plays the clip on a free pooled source, or drops it (see PlayOnPool).
    void PlaySingle(ink::AudioClip* clip);
    // One of the clips, chosen uniformly at random, on a free pooled source.
    void RandomEffect(const std::vector<ink::AudioClip*>& clips);
    // On the swing source with a random pitch between a base in
    // [lowPitchRange, highPitchRange] and `pitch`; a new swing cuts off the
    // previous one.
    void PlaySingleInEffectSound(ink::AudioClip* clip, float pitch);
    // The same, with the pitch drawn from `source`.
    void PlaySingleInEffectSound(ink::AudioClip* clip, float pitch, ink::Random& source);
    void PlaySingleInEffectSound2(ink::AudioClip* clip);
    // The same, with a pitch drawn as a swing's is, from `source`.
    void PlaySingleInEffectSound2(ink::AudioClip* clip, float pitch, ink::Random& source);
    // Saves the master volume and applies it to every source.
    void VolumeController(float value);
    // Every source's pitch: 0.5 in slow motion, 1 normal.
    void SoundSlowmo(float p);
    // The pause: every source but the music held silent.
    void StopSoundEffect();
    // Makes `clip` the music's clip; it does not start playing.
    void SwitchMusick(ink::AudioClip* clip);  // spelling kept: an operation called by this name
    // The next of SoundHelper.Musics becomes the music's clip; past the end
    // the clip stays.
    void SwitchMusick();

    ink::Routine PlayAndClear(ink::Ref<ink::AudioSource> source, ink::AudioClip* clip);

    // "SwitchMusick" called by name: with a clip sets it, without one
    // advances (an operation name maps to one function).
    void SwitchMusickByName(ink::AudioClip* clip);

    // Chance that only changes what is heard, such as which of a weapon's
    // swings plays. It has a source of its own, so a sound never moves the
    // game's random stream and a run plays the same with or without it.
    ink::Random& soundRandom() { return soundRandom_; }

private:
    void PlayOnPool(ink::AudioClip* clip);
    ink::Random soundRandom_;
    // Per pooled source, how many one-shots it has been given: a one-shot's
    // routine touches its source only while the latest is its own.
    std::vector<std::uint32_t> poolTurns_;
};
