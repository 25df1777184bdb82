#include "ShrinkVideo.h"

#include "Export.h"
#include "VideoInfo.h"
#include "actions/ActionError.h"
#include "actions/OutputPath.h"
#include "core/Files.h"

#include <algorithm>

namespace fs = std::filesystem;

ExportPreset shrinkPreset(double width, double height) {
    const double shortSide = std::min(width, height);
    if (shortSide > 1080) return ExportPreset::preset1920x1080;
    if (shortSide > 720) return ExportPreset::preset1280x720;
    return ExportPreset::mediumQuality;
}

bool alreadySmall(std::uintmax_t inputBytes, std::uintmax_t resultBytes) {
    return inputBytes > 0 && resultBytes >= inputBytes * 95 / 100;
}

namespace {
std::uintmax_t bytesOf(const fs::path& p) {
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    return ec ? 0 : size;
}
} // namespace

Paths shrinkVideo(const fs::path& input, const Progress& progress) {
    const MediaAsset asset = MediaAsset::open(input);
    const VideoInfo info = videoInfo(asset);
    const ExportPreset preset = shrinkPreset(info.width, info.height);
    const fs::path result = outputPath(input, "small", "mp4");
    // The size test runs before the result takes its name, so a refused result never shows.
    files::writeNew(result, [&](const fs::path& temporary) {
        exportAsset(asset, preset, std::nullopt, temporary, ExportFileType::mpeg4, progress);
        if (progress) progress(1);
        if (alreadySmall(bytesOf(input), bytesOf(temporary)))
            throw ActionError("This video is already small");
    });
    return {result};
}
