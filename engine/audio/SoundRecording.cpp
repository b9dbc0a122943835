/*
 * Streams mixed stereo floats into a WAV file and keeps cues in memory, which finish() saves
 * beside it as tab-separated text. The constructor writes a header with no samples counted, and
 * finish() goes back to overwrite it with the real sizes. An open file_ means recording goes on:
 * without one, write(), note(), mark() and finish() do nothing. Nothing here locks, so callers on
 * different threads must take turns, as the AudioDevice's lock makes them do.
 */
#include "engine/audio/SoundRecording.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"

namespace ink {
namespace {

void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// A 32-bit float stereo WAV header for `frames` frames.
void header(unsigned char (&h)[44], int rate, std::int64_t frames) {
    // A frame is 8 bytes, two channels of 4, so 48000 frames give 384000. The cap leaves room for
    // the 36 added to the RIFF size, which must fit 32 bits too. Beyond it the sizes stop growing
    // while samples are still written.
    const auto data = static_cast<std::uint32_t>(std::min<std::int64_t>(frames * 8, 0xFFFFFFF0LL - 36));
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 3);  // IEEE float
    put16(h + 22, 2);
    put32(h + 24, static_cast<std::uint32_t>(rate));
    put32(h + 28, static_cast<std::uint32_t>(rate) * 8);
    put16(h + 32, 8);
    put16(h + 34, 32);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data);
}

const char* eventName(SoundRecording::Event e) {
    switch (e) {
    case SoundRecording::Event::Play: return "play";
    case SoundRecording::Event::Cut: return "cut";
    case SoundRecording::Event::Stop: return "stop";
    case SoundRecording::Event::Mark: return "mark";
    }
    return "?";
}

}  // namespace

SoundRecording::SoundRecording(std::string path, int outputRate) : path_(std::move(path)), rate_(outputRate) {
    file_ = std::fopen(path_.c_str(), "wb");
    if (!file_) {
        why_ = "cannot write '" + path_ + "': " + std::strerror(errno);
        return;
    }
    // Sizes are filled in at the end; a run cut short still leaves samples
    // a reader can take up to the file's end.
    unsigned char h[44];
    header(h, rate_, 0);
    std::fwrite(h, 1, sizeof h, file_);
    cues_.reserve(4096);
}

SoundRecording::~SoundRecording() { finish(); }

void SoundRecording::write(const float* stereo, int frames) {
    if (!file_ || frames <= 0) return;
    for (int i = 0; i < 2 * frames; ++i) {
        const float a = std::fabs(stereo[i]);
        if (a > peak_) peak_ = a;
        if (a >= 1.0f) ++clipped_;
    }
    const auto count = static_cast<std::size_t>(2 * frames);
    if (std::fwrite(stereo, sizeof(float), count, file_) != count) fail("writing");
    // Counted even when the write failed, so later cues stay on the mixer's timeline and offline
    // mixing does not repeat the stretch.
    frames_ += frames;
}

// The cue gets the frame the next buffer will start at: after three buffers of 1024, that is 3072.
// The clip's path is copied, so finish() does not need the clip.
void SoundRecording::note(Event event, const AudioClip* clip, int slot, double position, float pitch, float volume,
                          bool loop) {
    if (!file_) return;
    cues_.push_back({frames_, event, clip ? clip->path() : std::string("-"), slot, position, pitch, volume, loop});
}

void SoundRecording::mark(const std::string& what) {
    if (!file_) return;
    cues_.push_back({frames_, Event::Mark, what, -1, 0, 0, 0, false});
}

void SoundRecording::finish() {
    if (!file_) return;
    unsigned char h[44];
    header(h, rate_, frames_);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h) fail("writing");
    if (std::fclose(file_) != 0) fail("closing");
    // Cleared before the list is made, so the destructor's call after AudioDevice::close() finds
    // nothing left to do.
    file_ = nullptr;
    const std::string cuesPath = path_ + ".cues.tsv";
    std::FILE* list = std::fopen(cuesPath.c_str(), "w");
    if (!list) {
        fail("making " + cuesPath + " for");
        return;
    }
    std::fprintf(list, "frame\ttime\tevent\tclip\tslot\tposition\tpitch\tvolume\tloop\n");
    for (const Cue& c : cues_)
        std::fprintf(list, "%lld\t%.4f\t%s\t%s\t%d\t%.4f\t%.3f\t%.3f\t%d\n", static_cast<long long>(c.frame),
                     static_cast<double>(c.frame) / rate_, eventName(c.event), c.clip.c_str(), c.slot, c.position,
                     static_cast<double>(c.pitch), static_cast<double>(c.volume), c.loop ? 1 : 0);
    if (std::ferror(list) != 0 || std::fclose(list) != 0) fail("writing " + cuesPath + " for");
}

// `doing` opens the sentence: "closing" gives "closing the sound recording ... failed", which is
// why the cue list's callers end theirs with "for".
void SoundRecording::fail(const std::string& doing) {
    // The first fault is the one to tell: what follows it is its echo.
    if (failed_) return;
    failed_ = true;
    why_ = doing + " the sound recording '" + path_ + "' failed (" + std::strerror(errno) + "): it is incomplete";
}

}  // namespace ink
