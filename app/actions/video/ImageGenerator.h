#pragma once
#include "MediaAsset.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// An upright picture of one moment of a movie, packed 8-bit RGB.
struct VideoImage {
    int width = 0, height = 0;
    double time = 0;               // seconds: the time of the frame actually delivered
    std::vector<std::uint8_t> rgb; // height rows of width × 3 bytes
};

// Makes upright pictures of the first video track at requested times, scaled down to fit a box.
// One decoder serves every request: a later time is reached by decoding forward, and a jump
// backwards or past the next key frame seeks to the key frame before it. A frame within the
// tolerance of the requested time may be delivered instead of the exact one. Not for sharing
// between threads; one generator per task.
class ImageGenerator {
public:
    ImageGenerator(const MediaAsset& asset, int maxWidth, int maxHeight, double toleranceBefore,
                   double toleranceAfter);
    ~ImageGenerator();
    ImageGenerator(const ImageGenerator&) = delete;
    ImageGenerator& operator=(const ImageGenerator&) = delete;

    // Decodes for looking at the pictures rather than for showing them: the deblocking filter is
    // left out, and so are the frames that no other frame is predicted from (most B-frames) while
    // that still leaves a frame within the tolerance; when it does not, every frame is decoded from
    // then on. Off by default.
    void setFastDecoding(bool fast);

    // The picture at `seconds`, or none when the movie cannot give one (also past its last frame).
    std::optional<VideoImage> image(double seconds);

private:
    struct Reader;
    std::unique_ptr<Reader> reader_;
};
