#include "VideoToGif.h"

#include "GifWriter.h"
#include "ImageGenerator.h"
#include "VideoInfo.h"
#include "actions/ActionError.h"
#include "actions/OutputPath.h"
#include "core/Files.h"

#include <algorithm>
#include <cmath>

namespace fs = std::filesystem;

std::vector<double> gifFrameTimes(double duration) {
    if (!std::isfinite(duration)) return {};
    const long n = std::max(1L, long(std::min(15.0, duration) * 10));
    std::vector<double> times;
    for (long i = 0; i < n; ++i)
        times.push_back(double(i) / 10);
    return times;
}

Paths videoToGIF(const fs::path& input, const Progress& progress) {
    const MediaAsset asset = MediaAsset::open(input);
    const VideoInfo info = videoInfo(asset);
    const std::vector<double> times = gifFrameTimes(info.duration);
    // Neither the header nor any packet tells a length: nothing of the movie can be read.
    if (times.empty()) throw ActionError("Couldn't read " + files::name(input));
    ImageGenerator generator(asset, 480, 480, 1.0 / 30, 1.0 / 30);
    const fs::path result = outputPath(input, "", "gif");
    files::writeNew(result, [&](const fs::path& temporary) {
        GifWriter gif(temporary);
        bool anyFrame = false;
        for (size_t i = 0; i < times.size(); ++i) {
            // A frame that cannot be read is left out without a word.
            if (auto image = generator.image(times[i])) {
                gif.add(*image);
                anyFrame = true;
            }
            if (progress) progress(double(i + 1) / double(times.size()));
        }
        // Not one frame decoded: the movie can't be read, which is no fault of saving.
        if (!anyFrame) throw ActionError("Couldn't read " + files::name(input));
        gif.finish();
    });
    return {result};
}
