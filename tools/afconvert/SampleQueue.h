#pragma once
extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <cstdint>
#include <vector>

struct AVAudioFifo;
struct AVFrame;
struct SwrContext;

// Turns decoded frames of any sample format (and, should the source change midway, any rate or
// channel layout) into frames of the encoder's format, cut to the encoder's frame size.
class SampleQueue {
public:
    SampleQueue(AVSampleFormat format, const AVChannelLayout& layout, int sampleRate, int frameSize);
    ~SampleQueue();
    SampleQueue(const SampleQueue&) = delete;
    SampleQueue& operator=(const SampleQueue&) = delete;

    void push(const AVFrame* frame);
    // Pushes out what the converter still holds; call once after the last frame.
    void finish();
    // The next frame of exactly the frame size, or (once finished) the shorter last one; null
    // when no frame is ready. The frame stays valid until the next call; its pts counts samples.
    AVFrame* pop();

private:
    void configure(const AVFrame* frame);
    void convert(const std::uint8_t* const* data, int samples);

    AVSampleFormat format_;
    AVChannelLayout layout_{};
    int rate_;
    int frameSize_;
    bool finished_ = false;
    std::int64_t next_ = 0;

    SwrContext* converter_ = nullptr;
    AVSampleFormat inFormat_ = AV_SAMPLE_FMT_NONE;
    int inRate_ = 0;
    AVChannelLayout inLayout_{};

    AVAudioFifo* fifo_ = nullptr;
    std::vector<std::uint8_t*> planes_;
    int capacity_ = 0;
    AVFrame* frame_ = nullptr;
};
