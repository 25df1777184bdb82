#pragma once
#include "EncodeLane.h"

struct SwrContext;
struct AVAudioFifo;

// The sound of an export: decodes the first sound track, resamples it to float planes at a rate
// AAC takes (mono stays mono, anything else becomes stereo) and encodes AAC at a fixed bit rate.
class AudioLane : public EncodeLane {
public:
    AudioLane(AVFormatContext* output, AVStream* input, int kbps, double start);
    ~AudioLane() override;

private:
    void frame(AVFrame* frame) override;
    void flushFrames() override;
    void convert(const AVFrame* frame);
    void drain(bool all);

    double start_;
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    int64_t nextPts_ = AV_NOPTS_VALUE;
};
