#pragma once
#include "ImageGenerator.h"

#include <filesystem>
#include <memory>

// Writes an animated GIF that loops for ever, one frame every 0.1 s, with one palette made for the
// whole clip (libavfilter's palettegen and paletteuse, then the GIF encoder). Frames are kept
// until finish(), since the palette needs all of them.
class GifWriter {
public:
    // Creates the file. Throws ActionError "Couldn't create the GIF".
    explicit GifWriter(const std::filesystem::path& file);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Frames of another size than the first one are left out.
    void add(const VideoImage& image);
    // Writes everything. Throws ActionError "Couldn't save the GIF", also when no frame was added.
    void finish();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
