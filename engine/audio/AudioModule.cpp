/*
 * Opens the SDL sound device, owns its lifetime and feeds it from a pool of voices. The
 * constructor ends either with a running device shared through g_device or with sound off and the
 * reason logged. From then on SDL's thread calls fill, which has the AudioDevice mix its voices
 * under the same mutex that sources take to change them. Sources may hold the AudioDevice longer
 * than the module does, so closing marks it closed instead of relying on its destruction.
 */
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/log/Log.h"

namespace ink {
namespace {
std::shared_ptr<AudioDevice> g_device;
std::atomic<float> g_master{1.0f};

void SDLCALL fill(void* user, Uint8* stream, int bytes) {
    // SDL counts bytes and the mixer stereo frames of 8 bytes: 8192 bytes are 1024 frames.
    static_cast<AudioDevice*>(user)->render(reinterpret_cast<float*>(stream),
                                            bytes / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

void setMasterVolume(float volume) { g_master.store(std::clamp(volume, 0.0f, 1.0f)); }
float masterVolume() { return g_master.load(); }

// Reuses the slot freed last before growing. Growth can move the voices, so callers keep the slot
// number, not a reference from voice().
int AudioDevice::acquire() {
    if (!free_.empty()) {
        const int slot = free_.back();
        free_.pop_back();
        voices_[static_cast<std::size_t>(slot)] = Voice{};
        return slot;
    }
    voices_.emplace_back();
    return static_cast<int>(voices_.size()) - 1;
}

// Clearing the voice silences it at once. Release each slot only once, or two sources could later
// be given the same one.
void AudioDevice::release(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= voices_.size()) return;
    voices_[static_cast<std::size_t>(slot)] = Voice{};
    free_.push_back(slot);
}

void AudioDevice::render(float* out, int frames) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (closed_) {
        // SDL does not clear the buffer, so silence has to be written.
        std::memset(out, 0, static_cast<std::size_t>(frames) * 2 * sizeof(float));
        return;
    }
    mixer_.mix(voices_, out, frames, g_master.load(std::memory_order_relaxed));
}

void AudioDevice::close() {
    std::lock_guard<std::mutex> hold(mutex_);
    closed_ = true;
    // Positions are left in place, so each source can still read where it was.
    for (Voice& v : voices_) v.playing = false;
}

AudioModule::AudioModule(AudioOptions options) {
    std::string why;
    if (!options.useDevice) {
        why = "this run has no sound device";
    } else if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("no sound driver (") + SDL_GetError() + ")";
    } else {
        sdlAudioInit_ = true;
        const char* driver = SDL_GetCurrentAudioDriver();
        // The dummy driver accepts a device and throws the sound away: the
        // same as having none, but with a thread eating the mixer's time.
        if (driver && std::strcmp(driver, "dummy") == 0) {
            why = "the sound driver is the dummy one";
        } else {
            auto device = std::make_shared<AudioDevice>(options.outputRate);
            SDL_AudioSpec want{};
            want.freq = options.outputRate;
            want.format = AUDIO_F32SYS;
            want.channels = 2;
            want.samples = static_cast<Uint16>(std::clamp(options.bufferFrames, 64, 8192));
            want.callback = &fill;
            want.userdata = device.get();
            SDL_AudioSpec got{};
            deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
            if (deviceId_ == 0) {
                why = std::string("no sound device (") + SDL_GetError() + ")";
            } else if (got.freq != options.outputRate) {
                // The mixer resamples to whatever rate the device chose.
                SDL_CloseAudioDevice(deviceId_);
                // The mixer's rate is fixed when it is built, so a device that chose 48000 over
                // 44100 needs a new one. The assignment destroys the first AudioDevice, which the
                // callback pointed to, so that SDL device must be closed beforehand. The second
                // open allows no changes, which makes SDL convert if needed.
                device = std::make_shared<AudioDevice>(got.freq);
                want.freq = got.freq;
                want.userdata = device.get();
                deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
                if (deviceId_ == 0) why = std::string("no sound device (") + SDL_GetError() + ")";
            }
            if (deviceId_ != 0) {
                device_ = std::move(device);
                g_device = device_;
                // SDL opens devices paused; this starts the callback.
                SDL_PauseAudioDevice(deviceId_, 0);
            }
        }
    }
    if (!why.empty()) {
        log::info("sound is off: " + why);
        if (sdlAudioInit_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            sdlAudioInit_ = false;
        }
    }
}

AudioModule::~AudioModule() {
    // Closing comes first because it ends the callback, which uses a raw pointer to the
    // AudioDevice.
    if (deviceId_ != 0) SDL_CloseAudioDevice(deviceId_);
    if (device_) device_->close();
    // Clears the shared pointer only if it is still this module's own.
    if (g_device == device_) g_device.reset();
    if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioDevice> AudioModule::activeDevice() { return g_device; }

}  // namespace ink
