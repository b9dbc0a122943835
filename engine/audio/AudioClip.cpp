/*
 * Turns WAV and Ogg Vorbis bytes into clips of interleaved float samples. The loader registered at
 * the end picks a decoder by which file exists, and both decoders finish in fromSamples, which
 * settles rate, channels and whole frames. WAV data goes through SDL's loader and converter, while
 * Ogg data is pulled by vorbisfile through callbacks over the bytes in memory. Each file is
 * decoded completely before its clip is returned, and bad input leaves as a ContentError.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>

#include "engine/content/ContentError.h"
#include "engine/content/Library.h"

namespace ink {

// The channel count is clamped, not mixed down, so the samples must already be laid out for one or
// two channels. A rate of zero or less is stored as 0, which makes length() return 0. Trailing
// samples that do not fill a frame are dropped: 7 stereo samples become 6.
std::unique_ptr<AudioClip> AudioClip::fromSamples(std::vector<float> samples, int sampleRate, int channels) {
    auto clip = std::make_unique<AudioClip>();
    clip->channels_ = std::clamp(channels, 1, 2);
    clip->sampleRate_ = sampleRate > 0 ? sampleRate : 0;
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(clip->channels_));
    clip->samples_ = std::move(samples);
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::decodeWav(const std::string& bytes, const std::string& file) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) throw ContentError(file, "", "", std::string("cannot be read: ") + SDL_GetError());
    SDL_AudioSpec format;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw itself, on failure too.
    if (!SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length))
        throw ContentError(file, "", "", std::string("is not a WAV file we can play: ") + SDL_GetError());
    // More than two channels are folded down to stereo by the conversion.
    const int channels = format.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    // Source and target rates are the same, so only sample format and channel count change.
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, static_cast<Uint8>(channels),
                          format.freq) < 0) {
        SDL_FreeWAV(buffer);
        throw ContentError(file, "", "", std::string("has a sample format we cannot convert: ") + SDL_GetError());
    }
    // SDL converts in place and the data can grow, so the buffer is len_mult times the input;
    // 16-bit samples, for one, double in size as floats. The copy lets SDL's buffer be freed
    // before anything below can throw.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
    if (length) std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        throw ContentError(file, "", "", std::string("cannot be converted: ") + SDL_GetError());
    // len_cvt is filled in by SDL_ConvertAudio, so without a conversion the input length counts.
    const int outBytes = cvt.needed ? cvt.len_cvt : static_cast<int>(length);
    std::vector<float> samples(static_cast<std::size_t>(outBytes) / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    return fromSamples(std::move(samples), format.freq, channels);
}

namespace {
struct MemoryReader {
    const std::string* bytes;
    std::size_t at = 0;
};
// Works like fread, returning whole items: with 10 bytes left and size 4, it copies 2 items and
// moves on by 8. The subtraction cannot wrap, because `at` is kept within the data here and in
// seekMem.
std::size_t readMem(void* dst, std::size_t size, std::size_t count, void* src) {
    auto* m = static_cast<MemoryReader*>(src);
    if (size == 0) return 0;
    const std::size_t n = std::min(count, (m->bytes->size() - m->at) / size);
    std::memcpy(dst, m->bytes->data() + m->at, n * size);
    m->at += n * size;
    return n;
}
// Seeking exactly to the end is allowed; a target outside the data returns -1 and leaves the
// position as it was.
int seekMem(void* src, ogg_int64_t offset, int whence) {
    auto* m = static_cast<MemoryReader*>(src);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(m->at);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(m->bytes->size());
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(m->bytes->size())) return -1;
    m->at = static_cast<std::size_t>(to);
    return 0;
}
long tellMem(void* src) { return static_cast<long>(static_cast<MemoryReader*>(src)->at); }
}  // namespace

std::unique_ptr<AudioClip> AudioClip::decodeOgg(const std::string& bytes, const std::string& file) {
    MemoryReader reader{&bytes};
    OggVorbis_File vf;
    // There is no close callback because the reader is a local and the bytes belong to the caller.
    const ov_callbacks callbacks{&readMem, &seekMem, nullptr, &tellMem};
    if (ov_open_callbacks(&reader, &vf, nullptr, 0, callbacks) != 0)
        throw ContentError(file, "", "", "is not an Ogg Vorbis file we can play");
    const vorbis_info* info = ov_info(&vf, -1);
    const int sourceChannels = info ? info->channels : 0;
    const int rate = info ? static_cast<int>(info->rate) : 0;
    if (sourceChannels <= 0 || rate <= 0) {
        ov_clear(&vf);
        throw ContentError(file, "", "", "has no playable stream");
    }
    const int channels = sourceChannels >= 2 ? 2 : 1;
    std::vector<float> samples;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // A call may give fewer than 4096 frames, so only 0 means the end. pcm holds one array per
        // channel in the decoder's own memory, so the samples are interleaved before the next
        // read.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) {
            ov_clear(&vf);
            throw ContentError(file, "", "", "is damaged");
        }
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    return fromSamples(std::move(samples), rate, channels);
}

namespace {
std::unique_ptr<Resource> loadClip(const std::string& file, Library&) {
    // The loader is asked for "<path>.wav"; a clip kept as Ogg has the same
    // path with its own extension.
    if (std::ifstream(file).good()) return AudioClip::decodeWav(Library::readFile(file), file);
    // Relies on the name ending in a four-character extension: "a/b.wav" becomes "a/b.ogg".
    const std::string ogg = file.substr(0, file.size() - 4) + ".ogg";
    if (std::ifstream(ogg).good()) return AudioClip::decodeOgg(Library::readFile(ogg), ogg);
    throw ContentError(file, "", "", "cannot be read");
}
// Initialising this constant registers the loader, so no other code has to call it.
const bool kClipLoader = Library::registerLoader<AudioClip>({"sounds", ".wav", &loadClip});
}  // namespace

}  // namespace ink
