#include "SampleRate.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdlib>
#include <vector>

namespace {
// The rates sound is commonly made at, for encoders that list none of their own.
constexpr int commonRates[] = {8000,  11025, 16000,  22050,  32000,  44100, 48000,
                               88200, 96000, 176400, 192000, 352800, 384000};

// FFmpeg's FLAC encoder writes the rate into every frame header, which holds whole kilohertz below
// 255 kHz, tens of hertz below 655.35 kHz or any rate below 65,535 Hz; other rates are refused.
bool flacHolds(int rate) {
    return (rate % 1000 == 0 && rate < 255000) || (rate % 10 == 0 && rate < 655350) || rate < 65535;
}

bool holds(const AVCodec* codec, int rate) {
    if (codec->supported_samplerates) {
        for (const int* r = codec->supported_samplerates; *r; ++r)
            if (*r == rate) return true;
        return false;
    }
    return codec->id != AV_CODEC_ID_FLAC || flacHolds(rate);
}

// The candidate closest to `rate`; of two as close, the higher, which loses nothing of the sound.
int nearest(const std::vector<int>& candidates, int rate) {
    int best = 0;
    for (int candidate : candidates) {
        const long distance = std::labs(long(candidate) - rate), bestDistance = std::labs(long(best) - rate);
        if (best == 0 || distance < bestDistance || (distance == bestDistance && candidate > best))
            best = candidate;
    }
    return best;
}
} // namespace

int rateToWrite(const AVCodec* codec, int rate) {
    if (holds(codec, rate)) return rate;
    std::vector<int> candidates;
    if (codec->supported_samplerates)
        for (const int* r = codec->supported_samplerates; *r; ++r)
            candidates.push_back(*r);
    else
        for (int common : commonRates)
            if (holds(codec, common)) candidates.push_back(common);
    return candidates.empty() ? rate : nearest(candidates, rate);
}
