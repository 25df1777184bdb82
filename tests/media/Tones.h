#pragma once
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace tones {
// `frames` samples of A·cos(2π·cycles·n/1024): a whole number of `cycles` puts the tone exactly on
// FFT bin `cycles` of a 1024-sample block, whatever the sample rate.
inline std::vector<float> onBin(double cycles, double amplitude, size_t frames = 1024) {
    std::vector<float> out(frames);
    for (size_t n = 0; n < frames; ++n)
        out[n] = float(amplitude * std::cos(2 * std::numbers::pi * cycles * double(n) / 1024.0));
    return out;
}

// A sine of `hz` at `sampleRate`.
inline std::vector<float> sine(double hz, double sampleRate, double amplitude, size_t frames = 1024) {
    std::vector<float> out(frames);
    for (size_t n = 0; n < frames; ++n)
        out[n] = float(amplitude * std::sin(2 * std::numbers::pi * hz * double(n) / sampleRate));
    return out;
}

inline std::vector<float> silence(size_t frames = 1024) {
    return std::vector<float>(frames, 0.0f);
}

// Interleaves `first` as channel 0 with `other` in every further channel.
inline std::vector<float> interleave(const std::vector<float>& first, const std::vector<float>& other,
                                     unsigned channels) {
    std::vector<float> out(first.size() * channels);
    for (size_t i = 0; i < first.size(); ++i)
        for (unsigned c = 0; c < channels; ++c)
            out[i * channels + c] = c == 0 ? first[i] : other[i];
    return out;
}
} // namespace tones
