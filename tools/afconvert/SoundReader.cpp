#include "SoundReader.h"

#include "Failure.h"
#include "core/Files.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

SoundReader::SoundReader(const std::filesystem::path& input) : name_(files::name(input)) {
    if (int rc = avformat_open_input(&format_, input.c_str(), nullptr, nullptr); rc < 0)
        throw Failure("Couldn't read " + name_ + ": " + avText(rc));
    if (int rc = avformat_find_stream_info(format_, nullptr); rc < 0)
        throw Failure("Couldn't read " + name_ + ": " + avText(rc));
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        AVStream* stream = format_->streams[i];
        if (stream_ < 0 && stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            stream_ = int(i);
        else
            stream->discard = AVDISCARD_ALL;
    }
    if (stream_ < 0) throw Failure("There is no sound in " + name_);
    const AVStream* stream = format_->streams[stream_];
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) throw Failure("The sound in " + name_ + " is in a format that can't be decoded");
    decoder_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    if (!decoder_ || !frame_) throw std::bad_alloc();
    if (int rc = avcodec_parameters_to_context(decoder_, stream->codecpar); rc < 0)
        throw Failure("Couldn't decode the sound in " + name_ + ": " + avText(rc));
    decoder_->pkt_timebase = stream->time_base;
    if (int rc = avcodec_open2(decoder_, codec, nullptr); rc < 0)
        throw Failure("Couldn't decode the sound in " + name_ + ": " + avText(rc));
}

SoundReader::~SoundReader() {
    av_frame_free(&frame_);
    avcodec_free_context(&decoder_);
    avformat_close_input(&format_);
}

bool SoundReader::primingOnly(const AVFrame* frame) const {
    const AVStream* stream = format_->streams[stream_];
    if (frame->best_effort_timestamp == AV_NOPTS_VALUE || stream->start_time == AV_NOPTS_VALUE ||
        frame->sample_rate <= 0)
        return false;
    const int64_t end = frame->best_effort_timestamp +
                        av_rescale_q(frame->nb_samples, {1, frame->sample_rate}, stream->time_base);
    return end <= stream->start_time;
}

void SoundReader::decode(const std::function<void(const AVFrame*)>& sink) {
    for (;;) {
        int rc = avcodec_receive_frame(decoder_, frame_);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
        if (rc == AVERROR_INVALIDDATA) continue;
        if (rc < 0) throw Failure("Couldn't decode the sound in " + name_ + ": " + avText(rc));
        if (!primingOnly(frame_)) sink(frame_);
        av_frame_unref(frame_);
    }
}

void SoundReader::read(const std::function<void(const AVFrame*)>& sink) {
    AVPacket* packet = av_packet_alloc();
    if (!packet) throw std::bad_alloc();
    try {
        int rc;
        while ((rc = av_read_frame(format_, packet)) >= 0) {
            if (packet->stream_index == stream_) {
                int sent = avcodec_send_packet(decoder_, packet);
                if (sent < 0 && sent != AVERROR_INVALIDDATA)
                    throw Failure("Couldn't decode the sound in " + name_ + ": " + avText(sent));
                decode(sink);
            }
            av_packet_unref(packet);
        }
        if (rc != AVERROR_EOF) throw Failure("Couldn't read " + name_ + ": " + avText(rc));
        avcodec_send_packet(decoder_, nullptr);
        decode(sink);
    } catch (...) {
        av_packet_free(&packet);
        throw;
    }
    av_packet_free(&packet);
}

int SoundReader::precisionBits(const AVFrame* frame) const {
    switch (av_get_packed_sample_fmt(AVSampleFormat(frame->format))) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_S16:
        return 16;
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_S64: {
        const int raw = decoder_->bits_per_raw_sample;
        return raw > 0 && raw <= 16 ? 16 : 24;
    }
    default: {
        const AVCodecDescriptor* descriptor = avcodec_descriptor_get(decoder_->codec_id);
        const bool lossy = descriptor && (descriptor->props & AV_CODEC_PROP_LOSSY);
        return lossy ? 16 : 24;
    }
    }
}
