// The cost of mixing: 16 sources playing at once (a busy fight: the pool,
// both weapon sources and the music) for one second of output, against
// copying one second of silence into the device's buffer. Report the ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace {

constexpr int kOutputRate = 44100;
constexpr int kBlock = 1024;  // frames per device callback
constexpr int kSources = 16;

std::unique_ptr<ink::AudioClip> toneClip(float freq, int rate, int channels) {
    std::vector<float> s(static_cast<std::size_t>(rate * channels));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = 0.2f * std::sin(6.2831853f * freq * static_cast<float>(i / static_cast<std::size_t>(channels)) /
                               static_cast<float>(rate));
    return ink::AudioClip::fromSamples(std::move(s), rate, channels);
}

void SilenceCopy(benchmark::State& state) {
    std::vector<float> silence(2 * kBlock, 0.0f);
    std::vector<float> out(2 * kBlock);
    for (auto _ : state) {
        for (int done = 0; done < kOutputRate; done += kBlock) {
            std::memcpy(out.data(), silence.data(), out.size() * sizeof(float));
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(SilenceCopy)->Unit(benchmark::kMicrosecond);

void Mix16Sources(benchmark::State& state) {
    // Mono effects at the content's 22 kHz with mixed pitches (slow motion,
    // random swing pitch), and stereo music at the device rate.
    std::vector<std::unique_ptr<ink::AudioClip>> clips;
    std::vector<ink::Voice> voices;
    for (int i = 0; i < kSources; ++i) {
        const bool musicLike = i == kSources - 1;
        clips.push_back(
            toneClip(220.0f + 37.0f * static_cast<float>(i), musicLike ? kOutputRate : 22050, musicLike ? 2 : 1));
        voices.push_back(
            {clips.back().get(), 0, i % 3 == 0 ? 0.5f : 1.0f + 0.01f * static_cast<float>(i), 0.8f, true, true});
    }
    ink::Mixer mixer(kOutputRate);
    std::vector<float> out(2 * kBlock);
    for (auto _ : state) {
        for (int done = 0; done < kOutputRate; done += kBlock) {
            mixer.mix(voices, out.data(), kBlock, 1.0f);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(Mix16Sources)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
