#pragma once
#include "AssetExporter.h"
#include "EncodeLane.h"
#include "FrameScaler.h"
#include "MediaAsset.h"
#include "Orientation.h"

#include <optional>

// The picture of an export: decodes the first video track, turns each frame upright and either
// scales it to the preset's size (keeping the frames' own times) or draws it through the video
// composition (one frame every frame duration), and encodes H.264.
class VideoLane : public EncodeLane {
public:
    VideoLane(AVFormatContext* output, AVStream* input, const MediaTrack& track,
              const EncoderSettings& settings, const std::optional<VideoComposition>& composition,
              double duration, double start);

    int width() const { return encoder_->width; }
    int height() const { return encoder_->height; }

private:
    void frame(AVFrame* frame) override;
    void flushFrames() override;
    void scaled(AVFrame* frame);
    void composed(AVFrame* frame);
    void draw(const AVFrame* source, int64_t index);
    double timeOf(const AVFrame* frame);

    Orientation orientation_;
    const std::optional<VideoComposition>& composition_;
    double duration_, start_;
    int sourceWidth_, sourceHeight_; // the size before turning that scaled frames are made at
    FrameScaler scaler_;
    int64_t lastPts_ = AV_NOPTS_VALUE;
    double lastTime_ = 0;
    // Drawing through the composition: the frame shown until the next one's time.
    libav::Frame shown_;
    int64_t nextIndex_ = 0;
};
