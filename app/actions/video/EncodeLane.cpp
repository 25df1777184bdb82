#include "EncodeLane.h"

EncodeLane::EncodeLane(AVFormatContext* output, AVStream* input)
    : output_(output), input_(input), decoder_(libav::openDecoder(input)) {}

void EncodeLane::addOutputStream() {
    stream_ = avformat_new_stream(output_, nullptr);
    if (!stream_) throw libav::Error(AVERROR(ENOMEM));
    libav::check(avcodec_parameters_from_context(stream_->codecpar, encoder_.get()));
    stream_->time_base = encoder_->time_base;
}

void EncodeLane::decode(const AVPacket* packet) {
    if (avcodec_send_packet(decoder_.get(), packet) < 0) return;
    receiveFrames();
}

void EncodeLane::finish() {
    avcodec_send_packet(decoder_.get(), nullptr);
    receiveFrames();
    flushFrames();
    encode(nullptr);
}

void EncodeLane::receiveFrames() {
    while (avcodec_receive_frame(decoder_.get(), decoded_.get()) == 0) {
        frame(decoded_.get());
        av_frame_unref(decoded_.get());
    }
}

void EncodeLane::encode(const AVFrame* frame) {
    libav::check(avcodec_send_frame(encoder_.get(), frame));
    while (true) {
        const int got = avcodec_receive_packet(encoder_.get(), packet_.get());
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
        libav::check(got);
        av_packet_rescale_ts(packet_.get(), encoder_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        const double end = libav::seconds(packet_->pts + packet_->duration, stream_->time_base);
        if (end > written_) written_ = end;
        libav::check(av_interleaved_write_frame(output_, packet_.get()));
        ++packets_;
    }
}
