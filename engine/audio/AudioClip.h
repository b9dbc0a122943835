// Sound clips: decoded samples in memory with their rate and length. Files
// live in content/sounds as "<path>.wav" (or "<path>.ogg" when no WAV of
// that name exists) and load once per run through the Library.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Resource.h"

namespace ink {

class AudioClip : public Resource {
public:
    // Interleaved samples in [-1, 1], one or two channels.
    static std::unique_ptr<AudioClip> fromSamples(std::vector<float> samples, int sampleRate, int channels = 1);
    // Decodes a whole WAV or Ogg Vorbis file held in memory; throws
    // ContentError naming `file` when the bytes are not a sound we can play.
    static std::unique_ptr<AudioClip> decodeWav(const std::string& bytes, const std::string& file);
    static std::unique_ptr<AudioClip> decodeOgg(const std::string& bytes, const std::string& file);

    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::size_t frames() const { return channels_ ? samples_.size() / static_cast<std::size_t>(channels_) : 0; }
    // Seconds at normal pitch.
    float length() const { return sampleRate_ ? static_cast<float>(frames()) / static_cast<float>(sampleRate_) : 0; }
    const std::vector<float>& samples() const { return samples_; }

private:
    std::vector<float> samples_;
    int sampleRate_ = 0;
    int channels_ = 1;
};

}  // namespace ink
