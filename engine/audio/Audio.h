// Sound: clips, sources on objects, and the module that plays them through
// the sound device. There is no game-facing mixer API; sources are all the
// game needs. The mixing is ours (each source has its own pitch), done in
// SDL's audio callback. Without a device (no sound card, a headless run,
// SDL_AUDIODRIVER=dummy) sources still keep their time and state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    // When set, what the mixer plays is also written to this file (a float
    // WAV, with the list of sounds started beside it; see SoundRecording).
    // With no device to play to, the mixer then runs at the engine's real
    // clock instead, frame by frame, so a headless run records too.
    std::string recordPath;
};

class AudioModule final : public EngineModule {
public:
    explicit AudioModule(AudioOptions options = {});
    // The runner's form: sound through the device, or off.
    explicit AudioModule(bool useDevice, std::string recordPath = {})
        : AudioModule(optionsFor(useDevice, std::move(recordPath))) {}
    ~AudioModule() override;
    AudioModule(const AudioModule&) = delete;
    AudioModule& operator=(const AudioModule&) = delete;

    // False when sound is off; sources then keep time by the real clock.
    bool deviceOpen() const { return deviceId_ != 0; }
    // True while the mixer's output is being written to a file.
    bool recording() const { return recording_; }

    // Without a device, a recording mixes up to the engine's real time here.
    void render() override;
    void sceneLoaded(Scene& scene) override;

    // Notes a moment in the running recording, if any ("finishing move").
    static void mark(std::string_view what, std::string_view detail = {});

    // The device of the running module, if it opened one.
    static std::shared_ptr<AudioDevice> activeDevice();

private:
    static AudioOptions optionsFor(bool useDevice, std::string recordPath) {
        AudioOptions o;
        o.useDevice = useDevice;
        o.recordPath = std::move(recordPath);
        return o;
    }
    void startRecording(const AudioOptions& options, int rate);

    std::shared_ptr<AudioDevice> device_;
    unsigned deviceId_ = 0;
    bool sdlAudioInit_ = false;
    bool recording_ = false;
    // Recording with no device: the mixer is run from render().
    bool offline_ = false;
    double offlineStart_ = 0;
    std::vector<float> offlineBuffer_;
};

// Scales everything the device plays, 0..1 (1 at start). Sources report
// their own volumes unchanged.
void setMasterVolume(float volume);
float masterVolume();

}  // namespace ink
