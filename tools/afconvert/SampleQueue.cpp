#include "SampleQueue.h"

#include "Failure.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <new>

SampleQueue::SampleQueue(AVSampleFormat format, const AVChannelLayout& layout, int sampleRate, int frameSize)
    : format_(format), rate_(sampleRate), frameSize_(frameSize) {
    av_channel_layout_copy(&layout_, &layout);
    fifo_ = av_audio_fifo_alloc(format_, layout_.nb_channels, frameSize_ * 4);
    frame_ = av_frame_alloc();
    if (!fifo_ || !frame_) throw std::bad_alloc();
    planes_.assign(size_t(av_sample_fmt_is_planar(format_) ? layout_.nb_channels : 1), nullptr);
}

SampleQueue::~SampleQueue() {
    swr_free(&converter_);
    av_channel_layout_uninit(&inLayout_);
    av_channel_layout_uninit(&layout_);
    if (!planes_.empty()) av_freep(&planes_[0]);
    av_audio_fifo_free(fifo_);
    av_frame_free(&frame_);
}

void SampleQueue::configure(const AVFrame* frame) {
    // A frame with as many channels as the output is taken position by position: the encoder's
    // layout may only be a relabelling of the source's, and nothing must be remixed for that.
    const AVChannelLayout& in =
        frame->ch_layout.nb_channels == layout_.nb_channels ? layout_ : frame->ch_layout;
    const auto format = AVSampleFormat(frame->format);
    if (converter_ && format == inFormat_ && frame->sample_rate == inRate_ &&
        av_channel_layout_compare(&in, &inLayout_) == 0)
        return;
    if (converter_) {
        convert(nullptr, 0); // what the old converter holds belongs before the new frames
        swr_free(&converter_);
    }
    // FFmpeg 5's declaration lacks const on the layouts it only reads.
    int rc = swr_alloc_set_opts2(&converter_, &layout_, format_, rate_, const_cast<AVChannelLayout*>(&in),
                                 format, frame->sample_rate, 0, nullptr);
    if (rc >= 0) rc = swr_init(converter_);
    if (rc < 0) throw Failure("Couldn't convert the samples: " + avText(rc));
    inFormat_ = format;
    inRate_ = frame->sample_rate;
    av_channel_layout_uninit(&inLayout_);
    av_channel_layout_copy(&inLayout_, &in);
}

void SampleQueue::convert(const std::uint8_t* const* data, int samples) {
    const int room = swr_get_out_samples(converter_, samples);
    if (room <= 0) return;
    if (room > capacity_) {
        if (!planes_.empty()) av_freep(&planes_[0]);
        if (av_samples_alloc(planes_.data(), nullptr, layout_.nb_channels, room, format_, 0) < 0)
            throw std::bad_alloc();
        capacity_ = room;
    }
    const int got =
        swr_convert(converter_, planes_.data(), room, const_cast<const std::uint8_t**>(data), samples);
    if (got < 0) throw Failure("Couldn't convert the samples: " + avText(got));
    if (got > 0 && av_audio_fifo_write(fifo_, reinterpret_cast<void**>(planes_.data()), got) < got)
        throw std::bad_alloc();
}

void SampleQueue::push(const AVFrame* frame) {
    if (frame->nb_samples <= 0) return;
    configure(frame);
    convert(frame->extended_data, frame->nb_samples);
}

void SampleQueue::finish() {
    if (converter_) convert(nullptr, 0);
    finished_ = true;
}

AVFrame* SampleQueue::pop() {
    const int available = av_audio_fifo_size(fifo_);
    const int count = available >= frameSize_ ? frameSize_ : finished_ ? available : 0;
    if (count == 0) return nullptr;
    av_frame_unref(frame_);
    frame_->nb_samples = count;
    frame_->format = format_;
    frame_->sample_rate = rate_;
    av_channel_layout_copy(&frame_->ch_layout, &layout_);
    if (av_frame_get_buffer(frame_, 0) < 0) throw std::bad_alloc();
    av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->extended_data), count);
    frame_->pts = next_;
    next_ += count;
    return frame_;
}
