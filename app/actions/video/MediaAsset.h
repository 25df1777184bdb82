#pragma once
#include "AffineTransform.h"

#include <filesystem>
#include <vector>

enum class MediaType { video, audio };

// One track of a movie as the converters see it.
struct MediaTrack {
    int streamIndex = -1; // the stream's index in the file
    MediaType type = MediaType::video;
    int width = 0, height = 0;          // natural size of a video track, as stored (not turned)
    AffineTransform preferredTransform; // how the picture is to be turned for showing
    double nominalFrameRate = 0;        // frames per second; 0 when the file does not say
};

// A movie or sound file opened for reading its facts. Readers (image generators, exporters) open
// the file again for themselves, so one asset can serve several of them, on any thread.
class MediaAsset {
public:
    // Reads the file's header and stream facts. Throws ActionError "Couldn't open NAME" when the
    // file cannot be read as media.
    static MediaAsset open(const std::filesystem::path& path);

    const std::filesystem::path& path() const { return path_; }
    // The tracks of one media type, in file order. Cover pictures and still images are not video;
    // tracks that no decoder reads are left out.
    std::vector<MediaTrack> tracks(MediaType type) const;
    // Seconds: as far as the tracks' packets reach, never beyond the length the header states; the
    // header's length when no packet can be read; NaN when neither tells. A stated length of zero
    // counts as none.
    double duration() const { return duration_; }

private:
    std::filesystem::path path_;
    std::vector<MediaTrack> tracks_;
    double duration_ = 0;
};
