#include "VideoComposition.h"

#include <algorithm>

VideoComposition::VideoComposition(int renderWidth, int renderHeight, int frameTimescale)
    : renderWidth_(renderWidth), renderHeight_(renderHeight), frameTimescale_(std::max(1, frameTimescale)) {}

void VideoComposition::setTransform(const AffineTransform& transform) {
    initial_ = transform;
}

void VideoComposition::addTransformRamp(const AffineTransform& from, const AffineTransform& to, double start,
                                        double end) {
    ramps_.push_back({from, to, start, end});
}

AffineTransform VideoComposition::transformAt(double seconds) const {
    // The last ramp that has begun decides; before any, the transform set at time zero.
    auto after = std::upper_bound(ramps_.begin(), ramps_.end(), seconds,
                                  [](double t, const Ramp& r) { return t < r.start; });
    if (after == ramps_.begin()) return initial_;
    const Ramp& r = *(after - 1);
    if (seconds >= r.end || r.end <= r.start) return r.to;
    return AffineTransform::mix(r.from, r.to, (seconds - r.start) / (r.end - r.start));
}
