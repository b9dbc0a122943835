// Sound: clips, sources on objects, and the module that plays them through
// the sound device. There is no game-facing mixer API; sources are all the
// game needs. The mixing is ours (each source has its own pitch), done in
// SDL's audio callback. Without a device (no sound card, a headless run,
// SDL_AUDIODRIVER=dummy) sources still keep their time and state.
#pragma once

#include <memory>

#include "engine/runtime/Engine.h"

namespace ink {

class AudioDevice;

struct AudioOptions {
    // Try to open the sound device; false keeps sound off (headless runs).
    bool useDevice = true;
    // Requested output rate in Hz; the device may choose another.
    int outputRate = 44100;
    // Frames per device callback: smaller answers sooner, costs more wakeups.
    int bufferFrames = 1024;
};

class AudioModule final : public EngineModule {
public:
    explicit AudioModule(AudioOptions options = {});
    // The runner's form: sound through the device, or off.
    explicit AudioModule(bool useDevice) : AudioModule(optionsFor(useDevice)) {}
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    // False when sound is off; sources then keep time by the real clock.
    bool deviceOpen() const { return deviceId_ != 0; }

    // The device of the running module, if it opened one.
    static std::shared_ptr<AudioDevice> activeDevice();

private:
    static AudioOptions optionsFor(bool useDevice) {
        AudioOptions o;
        o.useDevice = useDevice;
        return o;
    }

    std::shared_ptr<AudioDevice> device_;
    unsigned deviceId_ = 0;
    bool sdlAudioInit_ = false;
};

// Scales everything the device plays, 0..1 (1 at start). Sources report
// their own volumes unchanged.
void setMasterVolume(float volume);
float masterVolume();

}  // namespace ink
