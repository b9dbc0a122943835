// A sound player on an object: one clip at a time, with its own pitch,
// volume and loop flag. An object may carry several. What the source reports
// (playing, position) is the same whether a sound device takes the samples
// or sound is off: without a device the source keeps time by the real clock.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/Mixer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/RunState.h"

namespace ink {

class AudioClip;
class AudioDevice;
class Data;
class LoadContext;
template <class T>
class ComponentBuilder;

class AudioSource : public Component {
public:
    AudioSource() = default;
    // `playOnCreate` false: the source stays quiet until play() is called,
    // even when it is added to an object that is already running.
    explicit AudioSource(bool playOnCreate) : playOnCreate_(playOnCreate) {}
    ~AudioSource() override;

    void onCreate() override;
    void onDeactivate() override;

    AudioClip* clip() const { return clip_; }
    // A new clip stops whatever was playing.
    void setClip(AudioClip* clip);
    // From the start of the clip, cutting off what was playing.
    void play();
    void stop();
    // True from play() until a non-looping clip runs out or stop(); a source
    // at pitch 0 is playing, silently.
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;

    // Playback rate: 0.5 plays at half speed (an octave down), 0 holds the
    // source silent where it is, 1 is normal. Negative counts as 0.
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    // 0..1.
    float volume() const { return volume_; }
    void setVolume(float volume);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool playOnCreate() const { return playOnCreate_; }
    void setPlayOnCreate(bool on) { playOnCreate_ = on; }

    // Content fields: clip, volume, pitch, loop, playOnCreate.
    static void describe(ComponentBuilder<AudioSource>& c);

private:
    // Forgets a device that has closed; the source then keeps time itself.
    void dropClosedDevice() const;
    // Brings the clock-kept voice up to now (no device).
    void settle() const;
    void noteInterrupted(bool cut);
    template <class F>
    void update(F&& change);

    AudioClip* clip_ = nullptr;
    float pitch_ = 1;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnCreate_ = true;
    struct Live {
        // The playing state. Without a device this is the only voice, brought
        // up to date by settle(); with one, the device's copy is the live one.
        Voice voice;
        double settledAt = 0;
        std::shared_ptr<AudioDevice> device;
        int slot = -1;
    };
    mutable RunState<Live> live_;
};

// A reference to one of several sources on an object. In content either
// "path/to/object" (its first source) or {"object": "path", "index": n}
// (its n-th source, from 0).
void readValue(const Data& d, Ref<AudioSource>& out, LoadContext& ctx);

}  // namespace ink
