#include "VideoInfo.h"

#include "actions/ActionError.h"
#include "core/Files.h"

#include <cmath>

VideoInfo videoInfo(const MediaAsset& asset) {
    auto tracks = asset.tracks(MediaType::video);
    if (tracks.empty()) throw ActionError("No video found in this file");
    VideoInfo info;
    info.track = tracks.front();
    if (info.track.width <= 0 || info.track.height <= 0)
        throw ActionError("Couldn't read " + files::name(asset.path()));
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
