#include "game/sound/SoundManager.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/random/Random.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Registry.h"
#include "game/save/SaveController.h"
#include "game/sound/SoundHelper.h"

INK_COMPONENT(SoundManager) {
    c.field("sorcesCount", &SoundManager::sorcesCount);
    c.field("effectSound", &SoundManager::effectSound);
    c.field("effectSound2", &SoundManager::effectSound2);
    c.field("music", &SoundManager::music);
    c.field("lowPitchRange", &SoundManager::lowPitchRange);
    c.field("highPitchRange", &SoundManager::highPitchRange);
    c.op("VolumeController", &SoundManager::VolumeController);
    c.op("SoundSlowmo", &SoundManager::SoundSlowmo);
    c.op("StopSoundEffect", &SoundManager::StopSoundEffect);
    c.op("PlaySingle", &SoundManager::PlaySingle);
    c.op("SwitchMusick", &SoundManager::SwitchMusickByName);
}

float SoundManager::mainVolume() { return SaveController::LoadVolume(); }
void SoundManager::setMainVolume(float value) { SaveController::SaveVolume(value); }

void SoundManager::onCreate() {
    // Read, not drawn: the game's stream stays where it was.
    soundRandom_.reseed(ink::random().stateWord() ^ 0x5eedf00dULL);
    workingSorces.clear();
    for (int i = 0; i < sorcesCount; ++i) workingSorces.emplace_back(&object().add<ink::AudioSource>(false));
    poolTurns_.assign(workingSorces.size(), 0);
    std::vector<ink::AudioSource*> all;
    object().getAll(all);
    AllSorces.assign(all.begin(), all.end());
    if (!instance)
        instance = this;
    else
        ink::destroy(object());
    SoundHelper = object().get<::SoundHelper>();
    VolumeController(mainVolume());
}

void SoundManager::PlaySingle(ink::AudioClip* clip) { PlayOnPool(clip); }

void SoundManager::RandomEffect(const std::vector<ink::AudioClip*>& clips) {
    // An empty list has nothing to choose from.
    if (clips.empty()) return;
    PlayOnPool(clips[ink::random().index(clips.size())]);
}

void SoundManager::PlayOnPool(ink::AudioClip* clip) {
    // A missing clip would occupy a source with nothing to wait for.
    if (!clip || workingSorces.empty()) return;
    ink::AudioSource* last = workingSorces.back().get();
    for (const auto& ref : workingSorces) {
        ink::AudioSource* source = ref.get();
        if (!source) continue;
        if (!source->isPlaying()) {
            startRoutine(PlayAndClear(ref, clip));
            return;
        }
        // A pool whose last source is taken counts as full, even with a
        // free source in the middle: the sound is dropped.
        if (last && last->clip()) break;
    }
    // Said in a recording of the sound, so a lost cue can be told from a quiet one.
    ink::AudioModule::mark("dropped ", clip->path());
}

// A one-shot's length in game time and its sound's in real time part when
// time and pitch differ (a finishing move slows time, slow motion lowers the
// pitch): the source may fall quiet early and be handed a new sound, or still
// be sounding when the wait is over. So the wait lasts while its own sound
// still plays, and the source is cleared only if no later sound has it.
ink::Routine SoundManager::PlayAndClear(ink::Ref<ink::AudioSource> source, ink::AudioClip* clip) {
    ++Corutine;
    std::uint32_t* turn = nullptr;
    for (std::size_t i = 0; i < workingSorces.size() && i < poolTurns_.size(); ++i)
        if (workingSorces[i] == source) turn = &poolTurns_[i];
    const std::uint32_t mine = turn ? ++*turn : 0;
    if (source) {
        source->setClip(clip);
        source->play();
    }
    co_await ink::WaitGame{clip ? clip->length() : 0.0f};
    while (source && (!turn || *turn == mine) && source->isPlaying()) co_await ink::NextFrame{};
    if (source && (!turn || *turn == mine)) source->setClip(nullptr);
    --Corutine;
}

void SoundManager::PlaySingleInEffectSound(ink::AudioClip* clip, float pitch) {
    PlaySingleInEffectSound(clip, pitch, ink::random());
}

void SoundManager::PlaySingleInEffectSound(ink::AudioClip* clip, float pitch, ink::Random& random) {
    ink::AudioSource* source = effectSound.get();
    if (!source) return;
    const float r = random.range(lowPitchRange, highPitchRange);
    source->setPitch(random.range(r, pitch));
    source->setClip(clip);
    source->play();
}

void SoundManager::PlaySingleInEffectSound2(ink::AudioClip* clip, float pitch, ink::Random& random) {
    ink::AudioSource* source = effectSound2.get();
    if (!source) return;
    const float r = random.range(lowPitchRange, highPitchRange);
    source->setPitch(random.range(r, pitch));
    source->setClip(clip);
    source->play();
}

void SoundManager::PlaySingleInEffectSound2(ink::AudioClip* clip) {
    ink::AudioSource* source = effectSound2.get();
    if (!source) return;
    source->setClip(clip);
    source->play();
}

void SoundManager::VolumeController(float value) {
    setMainVolume(value);
    // Read back from the store, so the sources get the value a later load would return.
    const float volume = mainVolume();
    for (const auto& s : AllSorces)
        if (s) s->setVolume(volume);
}

void SoundManager::SoundSlowmo(float p) {
    for (const auto& s : AllSorces)
        if (s) s->setPitch(p);
}

void SoundManager::StopSoundEffect() {
    for (const auto& s : AllSorces)
        if (s) s->setPitch(0);
    // Must follow the loop, which also sets the music's pitch to 0 when its source is on this
    // object.
    if (music) music->setPitch(1);
}

void SoundManager::SwitchMusick(ink::AudioClip* clip) {
    if (music) music->setClip(clip);
}

void SoundManager::SwitchMusick() {
    ::SoundHelper* helper = SoundHelper.get();
    if (!helper) return;
    // Steps before the lookup: from 0 with three tracks, the calls pick 1, then 2, and then leave
    // the clip alone.
    ++musicIndex;
    if (musicIndex >= 0 && static_cast<std::size_t>(musicIndex) < helper->Musics.size())
        SwitchMusick(helper->Musics[static_cast<std::size_t>(musicIndex)]);
}

void SoundManager::SwitchMusickByName(ink::AudioClip* clip) {
    if (clip)
        SwitchMusick(clip);
    else
        SwitchMusick();
}
