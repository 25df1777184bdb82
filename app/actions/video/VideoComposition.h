#pragma once
#include "AffineTransform.h"

#include <vector>

// How the exporter draws the picture: frames of the render size, one every frame duration, each
// showing the video track through the layer's transform at that frame's time. The transform is
// set at time zero and may be ramped in a straight line between two transforms over a time range;
// outside every ramp it holds the end of the last ramp before (or the transform set at zero).
class VideoComposition {
public:
    VideoComposition(int renderWidth, int renderHeight, int frameTimescale);

    int renderWidth() const { return renderWidth_; }
    int renderHeight() const { return renderHeight_; }
    // The frame duration is a time of value 1 at this time scale: 1/30 s for 30.
    int frameTimescale() const { return frameTimescale_; }

    void setTransform(const AffineTransform& transform);
    // Ramps must be added in time order and may not overlap.
    void addTransformRamp(const AffineTransform& from, const AffineTransform& to, double start, double end);

    AffineTransform transformAt(double seconds) const;
    size_t rampCount() const { return ramps_.size(); }

private:
    struct Ramp {
        AffineTransform from, to;
        double start, end;
    };
    int renderWidth_, renderHeight_, frameTimescale_;
    AffineTransform initial_;
    std::vector<Ramp> ramps_;
};
