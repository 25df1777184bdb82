#include "Target.h"

namespace {
constexpr Target targets[] = {
    {"WAVE", "LEI16", "wav", AV_CODEC_ID_PCM_S16LE, 16, false},
    {"WAVE", "LEI24", "wav", AV_CODEC_ID_PCM_S24LE, 24, false},
    {"AIFF", "BEI16", "aiff", AV_CODEC_ID_PCM_S16BE, 16, false},
    {"AIFF", "BEI24", "aiff", AV_CODEC_ID_PCM_S24BE, 24, false},
    // "ipod" is FFmpeg's name for the MPEG-4 audio file (.m4a) flavour of its MP4 muxer.
    {"m4af", "aac", "ipod", AV_CODEC_ID_AAC, 0, true},
    {"flac", "flac", "flac", AV_CODEC_ID_FLAC, 0, false},
};
} // namespace

std::optional<Target> findTarget(std::string_view fileFormat, std::string_view dataFormat) {
    for (const auto& t : targets)
        if (t.fileFormat == fileFormat && t.dataFormat == dataFormat) return t;
    return std::nullopt;
}
