#include "VideoFixtures.h"

#include <gtest/gtest.h>
#include <sstream>

namespace video_fixtures {
using testing_support::quote;

void ffmpeg(const std::string& arguments) {
    testing_support::sh("ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments);
}

fs::path clip(const testing_support::TempDir& dir, const std::string& name, int width, int height,
              double seconds, int fps, bool sound, const std::string& extra) {
    const fs::path out = dir / name;
    std::ostringstream a;
    a << "-f lavfi -i testsrc2=size=" << width << "x" << height << ":rate=" << fps << ":duration=" << seconds;
    if (sound) a << " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" << seconds;
    a << " -c:v libx264 -preset ultrafast -pix_fmt yuv420p " << (sound ? "-c:a aac -shortest " : "") << extra
      << " " << quote(out.string());
    ffmpeg(a.str());
    return out;
}

fs::path movingSquare(const testing_support::TempDir& dir, double seconds, double start, double speed) {
    const fs::path out = dir / "Moving.mp4";
    std::ostringstream a;
    a << "-f lavfi -i color=c=0x101010:s=640x360:r=30:d=" << seconds
      << " -f lavfi -i color=c=white:s=40x40:r=30:d=" << seconds << " -filter_complex \"[0][1]overlay=x='"
      << start << "+t*" << speed << "':y=160\" -c:v libx264 -preset ultrafast -crf 12 "
      << quote(out.string());
    ffmpeg(a.str());
    return out;
}

nlohmann::json probe(const fs::path& file, bool frames) {
    auto r =
        testing_support::runProcess({"ffprobe", "-v", "error", "-of", "json", "-show_streams", "-show_format",
                                     frames ? "-show_frames" : "-hide_banner", file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    if (r.status != 0) return {};
    return nlohmann::json::parse(r.out);
}

nlohmann::json stream(const nlohmann::json& probed, const std::string& type) {
    if (!probed.contains("streams")) return nullptr;
    for (auto& s : probed["streams"])
        if (s.value("codec_type", "") == type) return s;
    return nullptr;
}

std::array<double, 3> Picture::mean(int x, int y, int w, int h) const {
    std::array<double, 3> sum{};
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            for (int c = 0; c < 3; ++c)
                sum[c] += uint8_t(rgb[(size_t(j) * width + i) * 3 + c]);
    for (auto& s : sum)
        s /= double(w) * h;
    return sum;
}

Picture frameAt(const fs::path& file, double seconds, int width, int height) {
    auto r = testing_support::runProcess({"ffmpeg", "-nostdin", "-v", "error", "-ss", std::to_string(seconds),
                                          "-i", file.string(), "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
                                          "rgb24", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    Picture p{width, height, r.out};
    EXPECT_EQ(p.rgb.size(), size_t(width) * height * 3)
        << "frame of " << file << " is not " << width << "x" << height;
    if (p.rgb.size() != size_t(width) * height * 3) p.rgb.assign(size_t(width) * height * 3, '\0');
    return p;
}
} // namespace video_fixtures
