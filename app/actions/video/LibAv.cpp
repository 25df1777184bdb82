#include "LibAv.h"

#include <cmath>
#include <mutex>

namespace libav {

Frame makeFrame() {
    Frame f(av_frame_alloc());
    if (!f) throw Error(AVERROR(ENOMEM));
    return f;
}

Packet makePacket() {
    Packet p(av_packet_alloc());
    if (!p) throw Error(AVERROR(ENOMEM));
    return p;
}

std::string describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0) return "The media file could not be read";
    return text;
}

int check(int code) {
    if (code < 0) throw Error(code);
    return code;
}

FormatInput openInput(const std::filesystem::path& file) {
    // Failures reach the user through our errors; the libraries' own chatter has no reader here.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    AVFormatContext* raw = nullptr;
    check(avformat_open_input(&raw, file.c_str(), nullptr, nullptr));
    FormatInput input(raw);
    check(avformat_find_stream_info(input.get(), nullptr));
    return input;
}

CodecContext openDecoder(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) throw Error(AVERROR_DECODER_NOT_FOUND);
    CodecContext context(avcodec_alloc_context3(codec));
    if (!context) throw Error(AVERROR(ENOMEM));
    check(avcodec_parameters_to_context(context.get(), stream->codecpar));
    context->pkt_timebase = stream->time_base;
    context->thread_count = 0;
    check(avcodec_open2(context.get(), codec, nullptr));
    return context;
}

double seconds(int64_t timestamp, AVRational timeBase) {
    if (timestamp == AV_NOPTS_VALUE) return std::nan("");
    return double(timestamp) * av_q2d(timeBase);
}

double startTime(const AVFormatContext* input) {
    // The demuxer's own start counts every stream, data tracks too: a broadcast stream whose cue
    // track begins before its picture would give every result a frozen lead. Only the pictures and
    // sounds a converter reads set where it starts.
    double earliest = std::nan("");
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* s = input->streams[i];
        const auto kind = s->codecpar->codec_type;
        if (kind != AVMEDIA_TYPE_VIDEO && kind != AVMEDIA_TYPE_AUDIO) continue;
        if (s->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
        if (!avcodec_find_decoder(s->codecpar->codec_id)) continue;
        const double t = seconds(s->start_time, s->time_base);
        if (!std::isnan(t) && (std::isnan(earliest) || t < earliest)) earliest = t;
    }
    if (!std::isnan(earliest)) return earliest;
    if (input->start_time == AV_NOPTS_VALUE) return 0;
    return double(input->start_time) / AV_TIME_BASE;
}
} // namespace libav
