#pragma once
#include <optional>
#include <string_view>

extern "C" {
#include <libavcodec/codec_id.h>
}

// One file format and data format pair the helper writes, in the converter's own notation
// ("-f WAVE -d LEI16"), with the FFmpeg muxer and encoder that produce it.
struct Target {
    std::string_view fileFormat;
    std::string_view dataFormat;
    const char* muxer;
    AVCodecID codec;
    // Bits per sample asked for; 0 when the source decides (FLAC) or samples have no depth (AAC).
    int bits;
    bool takesBitRate;
};

// The pair named on the command line, or none when the helper does not write it.
std::optional<Target> findTarget(std::string_view fileFormat, std::string_view dataFormat);
