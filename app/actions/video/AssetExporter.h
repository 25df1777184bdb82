#pragma once
#include "MediaAsset.h"
#include "VideoComposition.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// What an export makes. The video presets write H.264 (libx264) with AAC sound: the two sized ones
// scale the picture down to fit their box in the picture's own orientation (a portrait movie fits
// 1080 × 1920), keeping its aspect ratio and even sides; the quality ones keep the size. The M4A
// preset writes the first sound track alone as AAC.
enum class ExportPreset { preset1920x1080, preset1280x720, mediumQuality, highestQuality, appleM4A };

// The container written: an MPEG-4 movie or an MPEG-4 audio file.
enum class ExportFileType { mpeg4, appleM4A };

enum class ExportStatus { waiting, exporting, completed, failed };

// The encoder settings behind a preset; public so that side-by-side measurements can ask the
// command-line tool for the very same work.
struct EncoderSettings {
    bool video = true;
    std::optional<int> boxWidth, boxHeight; // the landscape box to fit; none keeps the size
    int crf = 23;
    const char* x264Preset = "medium";
    int audioKbps = 128;
};
EncoderSettings encoderSettings(ExportPreset preset);

// Turns an asset into one new file: the first video track (upright, through the video composition
// when there is one) and the first sound track. Its state may be read from any thread while
// run() works on another.
class AssetExporter {
public:
    // None when the asset has no track that the preset can write.
    static std::unique_ptr<AssetExporter> make(const MediaAsset& asset, ExportPreset preset);

    void setOutput(const std::filesystem::path& path, ExportFileType type);
    // Puts the movie's index at the front of the file, so that playback can start before the whole
    // file has arrived.
    void setShouldOptimizeForNetworkUse(bool optimize) { optimize_ = optimize; }
    void setVideoComposition(std::optional<VideoComposition> composition) {
        composition_ = std::move(composition);
    }

    // Exports on the calling thread until done; status() and error() then tell how it ended. A
    // failed export may leave a partial file at the output URL: removing it is the caller's part.
    void run();

    double progress() const { return progress_.load(); }
    ExportStatus status() const { return status_.load(); }
    // The reason of a failed export, naming the input: "Couldn't read NAME" when no frame or sound
    // could be decoded, else "The export of NAME failed: " and the media libraries' own words.
    std::string error() const;

private:
    AssetExporter(const MediaAsset& asset, ExportPreset preset) : asset_(asset), preset_(preset) {}
    void fail(const std::string& reason);
    friend class ExportPipeline;

    MediaAsset asset_;
    ExportPreset preset_;
    std::filesystem::path output_;
    ExportFileType type_ = ExportFileType::mpeg4;
    bool optimize_ = false;
    std::optional<VideoComposition> composition_;
    std::atomic<double> progress_{0};
    std::atomic<ExportStatus> status_{ExportStatus::waiting};
    mutable std::mutex errorMutex_;
    std::string error_;
};
