#include "VideoInfo.h"

#include "actions/ActionError.h"

#include <cmath>

VideoInfo videoInfo(const MediaAsset& asset) {
    auto tracks = asset.tracks(MediaType::video);
    if (tracks.empty()) throw ActionError("No video found in this file");
    VideoInfo info;
    info.track = tracks.front();
    const Rect turned =
        info.track.preferredTransform.apply(Rect{0, 0, double(info.track.width), double(info.track.height)});
    info.upright =
        info.track.preferredTransform.then(AffineTransform::translation(-turned.minX(), -turned.minY()));
    info.width = std::abs(turned.width);
    info.height = std::abs(turned.height);
    info.duration = asset.duration();
    info.fps = float(info.track.nominalFrameRate);
    return info;
}
