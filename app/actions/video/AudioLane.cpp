#include "AudioLane.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
int supportedRate(const AVCodec* codec, int wanted) {
    if (!codec->supported_samplerates) return wanted;
    for (const int* r = codec->supported_samplerates; *r; ++r)
        if (*r == wanted) return wanted;
    return 48000;
}
} // namespace

AudioLane::AudioLane(AVFormatContext* output, AVStream* input, int kbps, double start)
    : EncodeLane(output, input), start_(start) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec) throw libav::Error(AVERROR_ENCODER_NOT_FOUND);
    encoder_.reset(avcodec_alloc_context3(codec));
    if (!encoder_) throw libav::Error(AVERROR(ENOMEM));
    encoder_->sample_rate = supportedRate(codec, decoder_->sample_rate > 0 ? decoder_->sample_rate : 48000);
    const int channels = decoder_->ch_layout.nb_channels == 1 ? 1 : 2;
    av_channel_layout_default(&encoder_->ch_layout, channels);
    encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder_->bit_rate = int64_t(kbps) * 1000;
    encoder_->time_base = {1, encoder_->sample_rate};
    if (output->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    libav::check(avcodec_open2(encoder_.get(), codec, nullptr));
    addOutputStream();
    fifo_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, channels, 4096);
    if (!fifo_) throw libav::Error(AVERROR(ENOMEM));
}

AudioLane::~AudioLane() {
    swr_free(&resampler_);
    if (fifo_) av_audio_fifo_free(fifo_);
}

void AudioLane::frame(AVFrame* f) {
    // The encoder's priming, which an MP3's gapless information places before the file's start,
    // is no sound of the file: a file of nothing else exports nothing.
    const double at = libav::seconds(f->best_effort_timestamp, input_->time_base);
    if (!std::isnan(at) && f->sample_rate > 0 && at + double(f->nb_samples) / f->sample_rate <= start_ + 1e-9)
        return;
    if (!resampler_) {
        // The decoder's layout is only sure once it has given a frame.
        AVChannelLayout in{};
        if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || f->ch_layout.nb_channels == 0)
            av_channel_layout_default(&in, std::max(1, f->ch_layout.nb_channels));
        else
            libav::check(av_channel_layout_copy(&in, &f->ch_layout));
        const int made = swr_alloc_set_opts2(&resampler_, &encoder_->ch_layout, encoder_->sample_fmt,
                                             encoder_->sample_rate, &in, AVSampleFormat(f->format),
                                             f->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&in);
        libav::check(made);
        libav::check(swr_init(resampler_));
        nextPts_ =
            std::isnan(at) ? 0 : std::max<int64_t>(0, std::llround((at - start_) * encoder_->sample_rate));
    }
    convert(f);
    drain(false);
}

void AudioLane::convert(const AVFrame* f) {
    const int room = swr_get_out_samples(resampler_, f ? f->nb_samples : 0);
    if (room <= 0) return;
    uint8_t** planes = nullptr;
    libav::check(av_samples_alloc_array_and_samples(&planes, nullptr, encoder_->ch_layout.nb_channels, room,
                                                    encoder_->sample_fmt, 0));
    const int got =
        swr_convert(resampler_, planes, room, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr,
                    f ? f->nb_samples : 0);
    if (got > 0) av_audio_fifo_write(fifo_, reinterpret_cast<void**>(planes), got);
    av_freep(&planes[0]);
    av_freep(&planes);
    libav::check(got);
}

void AudioLane::drain(bool all) {
    const int size = encoder_->frame_size > 0 ? encoder_->frame_size : 1024;
    while (av_audio_fifo_size(fifo_) >= size || (all && av_audio_fifo_size(fifo_) > 0)) {
        auto out = libav::makeFrame();
        out->nb_samples = std::min(size, av_audio_fifo_size(fifo_));
        out->format = encoder_->sample_fmt;
        out->sample_rate = encoder_->sample_rate;
        libav::check(av_channel_layout_copy(&out->ch_layout, &encoder_->ch_layout));
        libav::check(av_frame_get_buffer(out.get(), 0));
        av_audio_fifo_read(fifo_, reinterpret_cast<void**>(out->data), out->nb_samples);
        out->pts = nextPts_;
        nextPts_ += out->nb_samples;
        encode(out.get());
    }
}

void AudioLane::flushFrames() {
    if (!resampler_) return;
    convert(nullptr);
    drain(true);
}
