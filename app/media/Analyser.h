#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// Turns one channel of live sound into five band levels from 0 to 1 for the level bars: 1024-sample
// blocks, Hann window, real FFT, mean power per band on a decibel scale, then a fast-rise/slow-fall
// smoothing. Fed from one thread at a time; reports on the feeding thread.
class Analyser {
public:
    static constexpr size_t blockLength = 1024;
    static constexpr size_t bandCount = 5;
    using Levels = std::array<double, bandCount>;
    using Report = std::function<void(const Levels&)>;

    // `sampleRate` in Hz sets the band edges; `report` is called once per complete block.
    Analyser(double sampleRate, Report report);
    ~Analyser();
    Analyser(const Analyser&) = delete;
    Analyser& operator=(const Analyser&) = delete;

    // Takes channel 0 of `bytes` of interleaved native-endian 32-bit float samples with `channels`
    // channels (0 counts as 1; a trailing partial frame is ignored; `data` need not be aligned), and
    // analyses every complete block it can form before returning.
    void feed(const void* data, size_t bytes, unsigned channels);

    // The six FFT bin indices bounding the five bands: band i covers [edge i, edge i + 1).
    const std::array<int, bandCount + 1>& edges() const { return edges_; }
    // Samples waiting for a full block.
    size_t pendingSamples() const { return pending_.size(); }

private:
    void analyseBlock(const float* block);

    struct Fft;
    std::unique_ptr<Fft> fft_;
    std::array<float, blockLength> window_{};
    std::vector<float> pending_;
    std::array<float, bandCount> smooth_{};
    std::array<int, bandCount + 1> edges_{};
    Report report_;
};
