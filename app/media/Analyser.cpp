#include "Analyser.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fftw3.h>
#include <mutex>
#include <numbers>

namespace {
constexpr std::array<double, Analyser::bandCount + 1> edgeFrequencies{50, 160, 400, 1000, 2600, 9000};
constexpr int lastUsableBin = 511;
// Bin magnitudes times 1/512 give the amplitude that the decibel scale maps: about -62 dB shows as 0
// and -18 dB as 1.
constexpr float magnitudeScale = 0.001953125f;
constexpr float floorAmplitude = 0.0000001f;
constexpr float fallKeep = 0.82f;
constexpr float fallTake = 0.18f;

// Kept apart so that the compiler knows the three blocks do not overlap and can vectorise the loop.
void applyWindow(const float* __restrict samples, const float* __restrict window, float* __restrict out) {
    for (size_t i = 0; i < Analyser::blockLength; ++i)
        out[i] = samples[i] * window[i];
}

// FFTW's planner keeps global state; only plan execution may run on several threads at once.
std::mutex& plannerMutex() {
    static std::mutex mutex;
    return mutex;
}
} // namespace

struct Analyser::Fft {
    Fft() {
        std::lock_guard lock(plannerMutex());
        input = fftwf_alloc_real(blockLength);
        output = fftwf_alloc_complex(blockLength / 2 + 1);
        if (input && output) plan = fftwf_plan_dft_r2c_1d(int(blockLength), input, output, FFTW_ESTIMATE);
    }
    ~Fft() {
        std::lock_guard lock(plannerMutex());
        if (plan) fftwf_destroy_plan(plan);
        fftwf_free(input);
        fftwf_free(output);
    }
    float* input = nullptr;
    fftwf_complex* output = nullptr;
    fftwf_plan plan = nullptr;
};

Analyser::Analyser(double sampleRate, Report report)
    : fft_(std::make_unique<Fft>()), report_(std::move(report)) {
    pending_.reserve(4 * blockLength);

    // The normalised Hann window (periodic, scaled so that its mean square is about 1).
    for (size_t i = 0; i < blockLength; ++i)
        window_[i] =
            float(0.8165 * (1.0 - std::cos(2.0 * std::numbers::pi * double(i) / double(blockLength))));

    // Bin 0 holds the constant part and the Nyquist bin is out of reach, so edges stay in 1 … 511.
    const double binWidth = sampleRate * (1.0 / double(blockLength));
    for (size_t i = 0; i < edges_.size(); ++i) {
        const double bin = std::trunc(edgeFrequencies[i] / binWidth);
        edges_[i] = !(bin >= 2) ? 1 : bin >= lastUsableBin ? lastUsableBin : int(bin);
    }
}

Analyser::~Analyser() = default;

void Analyser::feed(const void* data, size_t bytes, unsigned channels) {
    if (!data || bytes == 0) return;
    if (channels == 0) channels = 1;
    const size_t frames = bytes / sizeof(float) / channels;
    const auto* base = static_cast<const unsigned char*>(data);
    const size_t stride = size_t(channels) * sizeof(float);
    const size_t start = pending_.size();
    pending_.resize(start + frames);
    float* dst = pending_.data() + start;
    if (channels == 1) {
        std::memcpy(dst, base, frames * sizeof(float));
    } else {
        for (size_t i = 0; i < frames; ++i)
            std::memcpy(dst + i, base + i * stride, sizeof(float));
    }

    size_t used = 0;
    while (pending_.size() - used >= blockLength) {
        analyseBlock(pending_.data() + used);
        used += blockLength;
    }
    // Blocks do not overlap; what is left waits for the next buffer.
    pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(used));
}

void Analyser::analyseBlock(const float* block) {
    if (!fft_->plan) return; // no transform could be planned: stay silent
    applyWindow(block, window_.data(), fft_->input);
    fftwf_execute(fft_->plan);

    // The levels are defined on a packed real transform that returns twice the plain DFT, so each
    // bin's power is |2·X[k]|².
    const fftwf_complex* out = fft_->output;
    auto power = [out](int k) {
        const float re = 2.0f * out[k][0];
        const float im = 2.0f * out[k][1];
        return re * re + im * im;
    };

    Levels levels{};
    for (size_t band = 0; band < bandCount; ++band) {
        const int lo = edges_[band];
        const int hi = std::max(edges_[band + 1], lo + 1); // every band has at least one bin
        float sum = 0;
        for (int k = lo; k < hi; ++k)
            sum += power(k);
        const float mean = sum / float(hi - lo);

        float v = (20.0f * std::log10(std::sqrt(mean) * magnitudeScale + floorAmplitude) + 62.0f) / 44.0f;
        if (v <= 0) v = 0;
        if (v > 1) v = 1;
        // A rise shows at once; a fall decays over a few blocks.
        float& s = smooth_[band];
        s = v > s ? v : v * fallTake + s * fallKeep;
        levels[band] = double(s);
    }
    if (report_) report_(levels);
}
