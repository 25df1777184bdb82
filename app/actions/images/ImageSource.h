#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vips/vips8>

// Where the decoder reads an image file's pixels from: the file itself or, for a JPEG whose header
// has stray bytes between its segments, a copy in memory without them (see JpegHeader.h), so that
// any warning the decoder still gives is about the picture itself; for a TIFF whose layout libvips
// doesn't read, the picture as libtiff's RGBA interface decodes it (see TiffRgba.h).
class ImageSource {
public:
    explicit ImageSource(const std::filesystem::path& file);

    const std::filesystem::path& file() const { return file_; }

    // The image as libvips' loader for it opens it; `options` are the loader's.
    vips::VImage open(vips::VOption* options) const;
    // libvips' thumbnail of the image with its longer side at most `longest`.
    vips::VImage thumbnail(int longest, vips::VOption* options) const;
    // The encoded bytes the decoder reads, or nothing when they can't be read.
    std::shared_ptr<const std::string> bytes() const;

private:
    std::filesystem::path file_;
    std::shared_ptr<const std::string> repaired_;
    std::shared_ptr<VipsBlob> blob_; // a copy of `repaired_` that libvips' loaders hold on to
    std::optional<vips::VImage> decoded_;
};
