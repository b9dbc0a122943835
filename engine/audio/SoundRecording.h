// What the mixer played, kept for listening afterwards: the mixed output as a
// float WAV file, and beside it ("<file>.cues.tsv") a line for every sound a
// source started, cut off or stopped, at the output frame it happened. With
// both, a check can find each sound in the output where it was asked for.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ink {

class AudioClip;

class SoundRecording {
public:
    SoundRecording(std::string path, int outputRate);
    ~SoundRecording();
    SoundRecording(const SoundRecording&) = delete;
    SoundRecording& operator=(const SoundRecording&) = delete;

    // False when the file could not be made; why() says so.
    bool ok() const { return file_ != nullptr; }
    const std::string& why() const { return why_; }
    const std::string& path() const { return path_; }

    // Appends interleaved stereo frames as they went to the device.
    void write(const float* stereo, int frames);
    // Output frames written so far: where a sound asked for now starts.
    std::int64_t frames() const { return frames_; }

    // Mark: a moment the game names (a scene loaded, a finishing move), so
    // what is heard can be matched to what happened.
    enum class Event { Play, Cut, Stop, Mark };
    // `position` is seconds into the clip (where a cut or stop caught it).
    void note(Event event, const AudioClip* clip, int slot, double position, float pitch, float volume, bool loop);

    void mark(const std::string& what);

    // Writes the header's sizes and the cue list; later writes are dropped.
    void finish();
    // A write, the close or the cue list failed (a full disk): the files are
    // short of what was played, and why() says how.
    bool failed() const { return failed_; }

    // The loudest sample so far, and how many samples reached full scale
    // (the mixer's limiter holds its output under it, so a count above zero
    // means something got past the limiter and is heard as clipping).
    float peak() const { return peak_; }
    std::int64_t clipped() const { return clipped_; }

private:
    struct Cue {
        std::int64_t frame;
        Event event;
        std::string clip;
        int slot;
        double position;
        float pitch, volume;
        bool loop;
    };
    std::string path_;
    std::string why_;
    std::FILE* file_ = nullptr;
    int rate_;
    std::int64_t frames_ = 0;
    float peak_ = 0;
    std::int64_t clipped_ = 0;
    std::vector<Cue> cues_;
    bool failed_ = false;
    void fail(const std::string& doing);
};

}  // namespace ink
