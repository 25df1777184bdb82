#pragma once
#include "LibAv.h"
#include "Orientation.h"

struct SwsContext;

// Converts decoded frames to another size and pixel format with libswscale, keeping one context
// for as long as the shape of the work stays the same. Uses every core libswscale wants.
class FrameScaler {
public:
    explicit FrameScaler(int flags);
    ~FrameScaler();
    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;

    libav::Frame scale(const AVFrame* source, int width, int height, AVPixelFormat format);

private:
    int flags_;
    SwsContext* context_ = nullptr;
    int key_[6] = {};
};

// A new frame holding `source` turned by `orientation`. Only planar YUV 4:2:0 (8-bit) and packed
// RGB24 frames are turned; the converters bring their frames to one of those first.
libav::Frame orientFrame(const AVFrame* source, Orientation orientation);

// The size that fits a width × height picture into a box, keeping its aspect ratio and never
// enlarging it; `even` rounds each side to an even number of at least 2, as 4:2:0 video needs.
struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};
PixelSize fitInside(double width, double height, double boxWidth, double boxHeight, bool even);
