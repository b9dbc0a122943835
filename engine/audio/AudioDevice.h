// Inside the audio module: the open sound device and the voices it mixes.
// The device's callback runs on SDL's audio thread; every touch of a voice
// from the game's thread goes through lock().
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundRecording.h"

namespace ink {

class AudioDevice {
public:
    explicit AudioDevice(int outputRate) : mixer_(outputRate) {}

    std::mutex& lock() { return mutex_; }
    // Caller holds lock().
    int acquire();
    void release(int slot);
    Voice& voice(int slot) { return voices_[static_cast<std::size_t>(slot)]; }

    // The audio thread's work: mixes into interleaved stereo floats.
    void render(float* out, int frames);
    // Set when the device closes; its sources then keep time themselves.
    void close();
    bool isClosed() const { return closed_.load(); }

    int outputRate() const { return mixer_.outputRate(); }
    // What render() mixes is also kept here, with a note of every sound the
    // sources start. Caller holds lock() for both.
    void setRecording(std::unique_ptr<SoundRecording> recording) { recording_ = std::move(recording); }
    SoundRecording* recording() { return recording_.get(); }

private:
    std::mutex mutex_;
    Mixer mixer_;
    std::vector<Voice> voices_;
    std::vector<int> free_;
    std::atomic<bool> closed_{false};
    std::unique_ptr<SoundRecording> recording_;
};

}  // namespace ink
