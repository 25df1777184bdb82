#include "CropVideo.h"

#include "Export.h"
#include "actions/ActionError.h"
#include "actions/OutputPath.h"
#include "core/Files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

CropSize cropSize(double w, double h, double aspectW, double aspectH) {
    const double r = aspectW / aspectH;
    CropSize s;
    if (r < w / h) {
        s.cropWidth = h * r;
        s.cropHeight = h;
    } else {
        s.cropWidth = w;
        s.cropHeight = w / r;
    }
    s.renderWidth = std::max(2 * int(std::floor(s.cropWidth / 2)), 2);
    s.renderHeight = std::max(2 * int(std::floor(s.cropHeight / 2)), 2);
    return s;
}

int frameTimescale(float fps) {
    return fps > 0 ? int(std::round(fps)) : 30;
}

double windowOffset(double p, double size, int render) {
    double offset = p * size - render / 2.0;
    offset = std::max(offset, 0.0);
    offset = std::min(offset, size - render);
    return std::round(offset);
}

AffineTransform windowTransform(const VideoInfo& info, Point p, const CropSize& size) {
    const double x = windowOffset(p.x, info.width, size.renderWidth);
    const double y = windowOffset(p.y, info.height, size.renderHeight);
    return info.upright.then(AffineTransform::translation(-x, -y));
}

namespace {
// Times go through the movie time scale of 600 that the path's ramps are written in.
double onTimescale600(double seconds) {
    return std::round(seconds * 600) / 600;
}
} // namespace

VideoComposition cropComposition(const VideoInfo& info, const SubjectPath& path, const CropSize& size) {
    VideoComposition composition(size.renderWidth, size.renderHeight, frameTimescale(info.fps));
    composition.setTransform(windowTransform(info, path.front().point, size));
    for (size_t i = 0; i + 1 < path.size(); ++i)
        composition.addTransformRamp(windowTransform(info, path[i].point, size),
                                     windowTransform(info, path[i + 1].point, size),
                                     onTimescale600(path[i].time), onTimescale600(path[i + 1].time));
    return composition;
}

std::string traceLine(const PathEntry& e) {
    char line[96];
    const int n = std::snprintf(line, sizeof line, "t=%.2f x=%.2f y=%.2f\n", e.time, e.point.x, e.point.y);
    return std::string(line, size_t(std::clamp(n, 0, int(sizeof line) - 1)));
}

Paths cropVideo(const fs::path& input, double aspectW, double aspectH, const Progress& progress) {
    const MediaAsset asset = MediaAsset::open(input);
    const VideoInfo info = videoInfo(asset);
    // The composition spans the movie's length; without one there is nothing to span.
    if (!std::isfinite(info.duration)) throw ActionError("Couldn't read " + files::name(input));
    const CropSize size = cropSize(info.width, info.height, aspectW, aspectH);
    const SubjectPath path = subjectPath(asset, info.duration, [&](double p) {
        if (progress) progress(0.3 * p);
    });
    if (std::getenv("QUILLABY_DEBUG")) {
        for (auto& entry : path) {
            const std::string line = traceLine(entry);
            // Best effort: the trace never changes the result.
            [[maybe_unused]] auto written = ::write(STDERR_FILENO, line.data(), line.size());
        }
    }
    const VideoComposition composition = cropComposition(info, path, size);
    const std::string suffix = std::to_string(long(aspectW)) + "x" + std::to_string(long(aspectH));
    const fs::path result = outputPath(input, suffix, "mp4");
    exportAsset(asset, ExportPreset::highestQuality, composition, result, ExportFileType::mpeg4,
                [&](double p) {
                    if (progress) progress(0.3 + 0.7 * p);
                });
    if (progress) progress(1);
    return {result};
}
