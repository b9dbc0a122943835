/*
 * Feeds mixed sound to an SDL device through a callback or, when a recording is wanted and no
 * device takes the sound, mixes it by the engine's real clock. The module and the sources share
 * one AudioDevice through g_device. SDL runs fill() on its own thread, so voices and the recording
 * are touched under the device's lock. Shutdown stops that callback first, then closes the
 * AudioDevice, which sources may still hold.
 */
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/log/Log.h"

namespace ink {
namespace {
std::shared_ptr<AudioDevice> g_device;
std::atomic<float> g_master{1.0f};

// `bytes` covers both channels: a stereo frame takes 8, so 8192 bytes ask for 1024 frames. `user`
// is a raw pointer, so the AudioDevice must outlive the open SDL device.
void SDLCALL fill(void* user, Uint8* stream, int bytes) {
    static_cast<AudioDevice*>(user)->render(reinterpret_cast<float*>(stream),
                                            bytes / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

void setMasterVolume(float volume) { g_master.store(std::clamp(volume, 0.0f, 1.0f)); }
float masterVolume() { return g_master.load(); }

// Hands out an index, not a pointer, since growing voices_ can move the voices. Freed slots are
// reused last in, first out: with 0, 1 and 2 taken, releasing 1 makes the next call return 1. The
// caller holds the lock.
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

void AudioDevice::release(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= voices_.size()) return;
    voices_[static_cast<std::size_t>(slot)] = Voice{};
    free_.push_back(slot);
}

void AudioDevice::render(float* out, int frames) {
    std::lock_guard<std::mutex> hold(mutex_);
    if (closed_) {
        std::memset(out, 0, static_cast<std::size_t>(frames) * 2 * sizeof(float));
        return;
    }
    mixer_.mix(voices_, out, frames, g_master.load(std::memory_order_relaxed));
    if (recording_) recording_->write(out, frames);
}

void AudioDevice::close() {
    std::lock_guard<std::mutex> hold(mutex_);
    closed_ = true;
    // Positions are left alone: a source reads its last one from here when it finds the device
    // closed.
    for (Voice& v : voices_) v.playing = false;
    if (recording_) recording_->finish();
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
            // Only the rate may come back different. SDL converts the format and channels itself,
            // which fill() relies on when it casts to stereo floats.
            deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
            if (deviceId_ == 0) {
                why = std::string("no sound device (") + SDL_GetError() + ")";
            } else if (got.freq != options.outputRate) {
                // The mixer resamples to whatever rate the device chose.
                SDL_CloseAudioDevice(deviceId_);
                // The old AudioDevice is let go only after the SDL device pointing at it is
                // closed.
                device = std::make_shared<AudioDevice>(got.freq);
                want.freq = got.freq;
                want.userdata = device.get();
                deviceId_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
                if (deviceId_ == 0) why = std::string("no sound device (") + SDL_GetError() + ")";
            }
            if (deviceId_ != 0) {
                device_ = std::move(device);
                g_device = device_;
                // SDL opens a device paused, so the callback starts here, once device_ owns what
                // it points to.
                SDL_PauseAudioDevice(deviceId_, 0);
            }
        }
    }
    if (!why.empty() && sdlAudioInit_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
    }
    if (!options.recordPath.empty()) {
        if (!device_) {
            // Nothing takes the sound, so the mixer keeps the engine's pace.
            device_ = std::make_shared<AudioDevice>(options.outputRate);
            g_device = device_;
            offline_ = true;
            Engine* e = Engine::currentOrNull();
            offlineStart_ = e ? e->clock().realtime() : 0.0;
            offlineBuffer_.resize(2 * 1024);
        }
        // The device's rate, not the requested one: if 48000 was asked for and 44100 given, the
        // file must say 44100 to play at the right speed.
        startRecording(options, device_->outputRate());
        // With neither a device nor a file there is nothing to mix for. Without an AudioDevice the
        // sources keep time themselves.
        if (!recording_ && offline_) {
            g_device.reset();
            device_.reset();
            offline_ = false;
        }
    }
    if (!why.empty() && !offline_) log::info("sound is off: " + why);
}

void AudioModule::startRecording(const AudioOptions& options, int rate) {
    auto recording = std::make_unique<SoundRecording>(options.recordPath, rate);
    if (!recording->ok()) {
        log::error("the sound is not recorded: " + recording->why());
        return;
    }
    log::info("recording the mixed sound to " + options.recordPath +
              (offline_ ? " (no device: mixed at the engine's real clock)" : ""));
    std::lock_guard<std::mutex> hold(device_->lock());
    device_->setRecording(std::move(recording));
    recording_ = true;
}

void AudioModule::mark(std::string_view what, std::string_view detail) {
    const std::shared_ptr<AudioDevice> device = g_device;
    if (!device) return;
    std::lock_guard<std::mutex> hold(device->lock());
    if (SoundRecording* r = device->recording()) r->mark(std::string(what) + std::string(detail));
}

void AudioModule::sceneLoaded(Scene& scene) {
    if (recording_) mark("scene " + scene.name());
}

// Mixes the frames due by now, counted from the start, less those already recorded, so rounding
// does not add up over calls. At 48000 Hz, 0.5 s in with nothing written, the target is 24000: 23
// chunks of 1024 and one of 448.
void AudioModule::render() {
    if (!offline_ || !device_) return;
    Engine* e = Engine::currentOrNull();
    if (!e) return;
    const double seconds = e->clock().realtime() - offlineStart_;
    const auto target = static_cast<std::int64_t>(std::llround(seconds * device_->outputRate()));
    std::int64_t done = 0;
    {
        // Let go before the loop, since device_->render() takes the mutex itself.
        std::lock_guard<std::mutex> hold(device_->lock());
        SoundRecording* r = device_->recording();
        if (!r) return;
        done = r->frames();
    }
    const int chunk = static_cast<int>(offlineBuffer_.size() / 2);
    while (done < target) {
        const int n = static_cast<int>(std::min<std::int64_t>(chunk, target - done));
        device_->render(offlineBuffer_.data(), n);
        done += n;
    }
}

// SDL_CloseAudioDevice() waits for a running callback, so the callback mixes nothing after it.
// close() takes the mutex itself and finishes the file, so the lock comes after it, and only then
// is failed() final.
AudioModule::~AudioModule() {
    if (deviceId_ != 0) SDL_CloseAudioDevice(deviceId_);
    if (device_) {
        device_->close();
        std::lock_guard<std::mutex> hold(device_->lock());
        if (const SoundRecording* r = device_->recording(); r && r->failed()) log::error(r->why());
    }
    if (g_device == device_) g_device.reset();
    if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::shared_ptr<AudioDevice> AudioModule::activeDevice() { return g_device; }

}  // namespace ink
