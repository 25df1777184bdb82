#include "media/Analyser.h"
#include "Tones.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace {
struct Recorder {
    std::vector<Analyser::Levels> reports;
    Analyser make(double sampleRate) {
        return Analyser(sampleRate, [this](const Analyser::Levels& l) { reports.push_back(l); });
    }
};

void feed(Analyser& a, const std::vector<float>& samples, unsigned channels = 1) {
    a.feed(samples.data(), samples.size() * sizeof(float), channels);
}

// The level of a band holding a cosine of amplitude `a` exactly on a bin, worked out by hand: with the
// window 0.8165·(1 − cos), the transform (twice the plain DFT) has magnitude 0.8165·a·1024 on the
// tone's bin and half that on each neighbour. `share` is the sum of the squared relative magnitudes
// of the bins inside the band, `bins` its width.
double expectedLevel(double a, double share, int bins) {
    const double mean = std::pow(0.8165 * a * 1024, 2) * share / bins;
    const double v = (20 * std::log10(std::sqrt(mean) / 512 + 1e-7) + 62) / 44;
    return std::clamp(v, 0.0, 1.0);
}
} // namespace

TEST(Analyser, BandEdgesFollowTheSampleRate) {
    struct Case {
        double rate;
        std::array<int, 6> edges;
    };
    for (const Case& c : std::initializer_list<Case>{
             {48000, {1, 3, 8, 21, 55, 192}},
             {44100, {1, 3, 9, 23, 60, 208}},
             {96000, {1, 1, 4, 10, 27, 96}}, // the first band spans the one bin 1
             {16000, {3, 10, 25, 64, 166, 511}},
             {8000, {6, 20, 51, 128, 332, 511}},
             {192000, {1, 1, 2, 5, 13, 48}},
         }) {
        Recorder r;
        EXPECT_EQ(r.make(c.rate).edges(), c.edges) << c.rate << " Hz";
    }
}

TEST(Analyser, SilenceReadsZeroInEveryBand) {
    Recorder r;
    auto a = r.make(48000);
    feed(a, tones::silence(3 * 1024));
    ASSERT_EQ(r.reports.size(), 3u);
    for (auto& levels : r.reports)
        for (double v : levels)
            EXPECT_EQ(v, 0.0);
}

TEST(Analyser, ToneOnABinReadsThePowerOfItsBandOnTheDecibelScale) {
    struct Case {
        int bin;
        double amplitude;
        std::array<double, 5> expected;
    };
    // 48 kHz bands: [1,3) [3,8) [8,21) [21,55) [55,192).
    for (const Case& c : std::initializer_list<Case>{
             {32, 0.1, {0, 0, 0, expectedLevel(0.1, 1.5, 34), 0}},
             {2, 0.01, {expectedLevel(0.01, 1.25, 2), expectedLevel(0.01, 0.25, 5), 0, 0, 0}},
             {100, 0.02, {0, 0, 0, 0, expectedLevel(0.02, 1.5, 137)}},
         }) {
        Recorder r;
        auto a = r.make(48000);
        feed(a, tones::onBin(c.bin, c.amplitude));
        ASSERT_EQ(r.reports.size(), 1u);
        for (size_t band = 0; band < 5; ++band)
            EXPECT_NEAR(r.reports[0][band], c.expected[band], 2e-4) << "bin " << c.bin << " band " << band;
    }
}

TEST(Analyser, OneKilohertzSineLightsTheFourthBandAndNotTheFirst) {
    Recorder r;
    auto a = r.make(48000);
    feed(a, tones::sine(1000, 48000, 0.05));
    ASSERT_EQ(r.reports.size(), 1u);
    const auto& levels = r.reports[0];
    EXPECT_GT(levels[3], 0.5);
    EXPECT_EQ(std::max_element(levels.begin(), levels.end()) - levels.begin(), 3);
    EXPECT_EQ(levels[0], 0.0);
    EXPECT_LT(levels[4], 0.2);
}

TEST(Analyser, RisesInTheSameBlockAndFallsByPointEightTwoPerBlock) {
    Recorder r;
    auto a = r.make(48000);
    feed(a, tones::onBin(32, 0.9));
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_EQ(r.reports[0][3], 1.0) << "a rise is reported at once";

    feed(a, tones::silence(4 * 1024));
    ASSERT_EQ(r.reports.size(), 5u);
    for (int n = 1; n <= 4; ++n)
        EXPECT_NEAR(r.reports[n][3], std::pow(0.82, n), 1e-5);
    EXPECT_NEAR(r.reports[4][3], 0.452, 1e-3);

    // Back up from the decayed value straight to the new block's own level.
    feed(a, tones::onBin(32, 0.1));
    EXPECT_NEAR(r.reports.back()[3], expectedLevel(0.1, 1.5, 34), 2e-4);
}

TEST(Analyser, ReportsOncePerFullBlockAndKeepsWhatIsLeft) {
    struct Case {
        std::vector<size_t> feeds; // frames per call
        size_t reports;
        size_t pending;
    };
    for (const Case& c : std::initializer_list<Case>{
             {{1000}, 0, 1000},
             {{1000, 100}, 1, 76},
             {{10245}, 10, 5},
             {{1024, 1024, 1024}, 3, 0},
         }) {
        Recorder r;
        auto a = r.make(48000);
        for (size_t frames : c.feeds)
            feed(a, tones::sine(440, 48000, 0.5, frames));
        EXPECT_EQ(r.reports.size(), c.reports) << c.feeds.size() << " feeds, first " << c.feeds[0];
        EXPECT_EQ(a.pendingSamples(), c.pending);
    }
}

TEST(Analyser, TakesChannelZeroOfInterleavedInput) {
    const auto tone = tones::sine(1000, 48000, 0.05, 2048);
    const auto loud = tones::onBin(5, 0.9, 2048);
    Recorder mono;
    auto reference = mono.make(48000);
    feed(reference, tone);
    ASSERT_EQ(mono.reports.size(), 2u);

    for (unsigned channels : {2u, 6u}) {
        Recorder r;
        auto a = r.make(48000);
        const auto mixed = tones::interleave(tone, loud, channels);
        feed(a, std::vector<float>(mixed.begin(), mixed.begin() + 512 * channels), channels);
        EXPECT_EQ(a.pendingSamples(), 512u) << channels << " channels, " << 512 * channels * 4 << " bytes";
        feed(a, std::vector<float>(mixed.begin() + 512 * channels, mixed.end()), channels);
        EXPECT_EQ(r.reports, mono.reports) << channels << " channels";

        Recorder quiet;
        auto b = quiet.make(48000);
        feed(b, tones::interleave(tones::silence(1024), loud, channels), channels);
        ASSERT_EQ(quiet.reports.size(), 1u);
        EXPECT_EQ(quiet.reports[0], Analyser::Levels{}) << "the other channels are not heard";
    }
}

TEST(Analyser, OddBuffersAreReadWithoutTearing) {
    const auto tone = tones::sine(1000, 48000, 0.05, 1024);
    const auto stereo = tones::interleave(tone, tones::onBin(5, 0.9), 2);
    Recorder mono;
    auto reference = mono.make(48000);
    feed(reference, tone);

    struct Case {
        const char* name;
        const std::vector<float>& samples;
        size_t bytes; // from the start of `samples`
        unsigned channels;
        size_t offset; // bytes by which the copy is misaligned
        size_t pending;
        size_t reports;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"trailing partial sample", tone, 4096 + 3, 1, 0, 0, 1},
             {"trailing partial frame", stereo, 4 * 1023 * 2 + 4, 2, 0, 1023, 0},
             {"no channel count", tone, 4096, 0, 0, 0, 1},
             {"misaligned data", tone, 4096, 1, 1, 0, 1},
             {"misaligned stereo", stereo, 8192, 2, 3, 0, 1},
             {"less than one sample", tone, 3, 1, 0, 0, 0},
             {"nothing", tone, 0, 1, 0, 0, 0},
         }) {
        std::vector<unsigned char> bytes(c.bytes + c.offset + 1);
        std::memcpy(bytes.data() + c.offset, c.samples.data(),
                    std::min(c.bytes, c.samples.size() * sizeof(float)));
        Recorder r;
        auto a = r.make(48000);
        a.feed(bytes.data() + c.offset, c.bytes, c.channels);
        EXPECT_EQ(a.pendingSamples(), c.pending) << c.name;
        ASSERT_EQ(r.reports.size(), c.reports) << c.name;
        if (c.reports) {
            EXPECT_EQ(r.reports[0], mono.reports[0]) << c.name;
        }
    }
    Recorder r;
    auto a = r.make(48000);
    a.feed(nullptr, 4096, 1);
    EXPECT_EQ(a.pendingSamples(), 0u);
}
