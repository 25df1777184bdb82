#pragma once
// Small movies made at test time with ffmpeg's lavfi sources, and ffprobe's view of results.
#include "support/TestSupport.h"

#include <nlohmann/json.hpp>
#include <string>

namespace video_fixtures {
namespace fs = std::filesystem;

// Runs ffmpeg quietly with the given arguments (overwriting); fails the test when it fails.
void ffmpeg(const std::string& arguments);

// A testsrc2 clip (H.264 in MP4 unless the name says otherwise) with a sine sound track.
fs::path clip(const testing_support::TempDir& dir, const std::string& name, int width, int height,
              double seconds, int fps = 30, bool sound = true, const std::string& extra = "");

// "Moving.mp4": a white 40-pixel square crossing a dark 640 × 360 field at 30 frames a second, its
// left edge at `start` + `speed` × t pixels and its top at 160.
fs::path movingSquare(const testing_support::TempDir& dir, double seconds, double start, double speed);

// ffprobe's JSON for a file's streams and format (and frames when `frames`).
nlohmann::json probe(const fs::path& file, bool frames = false);
// The first stream of a type ("video", "audio"), or null.
nlohmann::json stream(const nlohmann::json& probed, const std::string& type);

// The frame shown at `seconds`, decoded by ffmpeg (which turns it upright) as packed RGB.
struct Picture {
    int width = 0, height = 0;
    std::string rgb;
    // Mean of each channel over a rectangle.
    std::array<double, 3> mean(int x, int y, int w, int h) const;
};
Picture frameAt(const fs::path& file, double seconds, int width, int height);
} // namespace video_fixtures
