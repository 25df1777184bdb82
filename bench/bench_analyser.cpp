// Cost of the level analyser: one 1024-sample block (window, real FFT, five band means, smoothing),
// fed as the tap feeds it, and the cost of making an analyser (FFT planning) at each start.
#include "media/Analyser.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {
// Music-like input: a few tones under noise, so no band is trivially empty.
std::vector<float> sound(size_t frames, unsigned channels) {
    std::mt19937 random(7);
    std::normal_distribution<float> noise(0, 0.05f);
    std::vector<float> out(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / 48000;
        const float v = float(0.3 * std::sin(2 * std::numbers::pi * 110 * t) +
                              0.2 * std::sin(2 * std::numbers::pi * 1500 * t)) +
                        noise(random);
        for (unsigned c = 0; c < channels; ++c)
            out[i * channels + c] = v;
    }
    return out;
}

// One block per feed, mono.
void BM_AnalyserBlock(benchmark::State& state) {
    const auto samples = sound(Analyser::blockLength, 1);
    Analyser::Levels last{};
    Analyser analyser(48000, [&](const Analyser::Levels& l) { last = l; });
    for (auto _ : state) {
        analyser.feed(samples.data(), samples.size() * sizeof(float), 1);
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("per 1024-sample block");
}
BENCHMARK(BM_AnalyserBlock);

// What the tap delivers: interleaved buffers of `frames` frames with `channels` channels; time per
// block analysed.
void BM_AnalyserInterleaved(benchmark::State& state) {
    const size_t frames = size_t(state.range(0));
    const unsigned channels = unsigned(state.range(1));
    const auto samples = sound(frames, channels);
    size_t blocks = 0;
    Analyser analyser(48000, [&](const Analyser::Levels& l) {
        ++blocks;
        benchmark::DoNotOptimize(l);
    });
    for (auto _ : state)
        analyser.feed(samples.data(), samples.size() * sizeof(float), channels);
    state.SetItemsProcessed(int64_t(blocks));
    state.SetLabel("items = blocks");
}
BENCHMARK(BM_AnalyserInterleaved)->Args({1024, 2})->Args({441, 2})->Args({4096, 6});

// Making an analyser: window, edges and the FFT plan, once per start of the tap.
void BM_AnalyserCreate(benchmark::State& state) {
    for (auto _ : state) {
        Analyser analyser(48000, [](const Analyser::Levels&) {});
        benchmark::DoNotOptimize(&analyser);
    }
}
BENCHMARK(BM_AnalyserCreate);
} // namespace

BENCHMARK_MAIN();
