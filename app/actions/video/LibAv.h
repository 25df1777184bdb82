#pragma once
// Owning handles for the FFmpeg objects the media layer works with, and the one way it turns an
// FFmpeg error code into the library's own description.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace libav {

struct FormatInputCloser {
    void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecContextFreer {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};

using FormatInput = std::unique_ptr<AVFormatContext, FormatInputCloser>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;

Frame makeFrame();
Packet makePacket();

// The library's description of an error code, for example "Invalid data found when processing input".
std::string describe(int code);

// A failure of the media libraries; what() is their own description.
class Error : public std::runtime_error {
public:
    explicit Error(int code) : std::runtime_error(describe(code)), code_(code) {}
    int code() const { return code_; }

private:
    int code_;
};

// Throws libav::Error when `code` is negative; returns it otherwise.
int check(int code);

// Opens a file for reading and reads enough of it to know its streams.
FormatInput openInput(const std::filesystem::path& file);

// A decoder for one stream, using every core the library wants (frame threads for video).
CodecContext openDecoder(const AVStream* stream);

// Seconds of a timestamp in a time base; NaN for a missing timestamp.
double seconds(int64_t timestamp, AVRational timeBase);

// Seconds where the earliest picture or sound a decoder reads starts (data tracks, cover pictures
// and undecodable tracks don't count); the demuxer's start time when no such track states one, 0
// when neither does. Every timeline of ours starts there.
double startTime(const AVFormatContext* input);
} // namespace libav
