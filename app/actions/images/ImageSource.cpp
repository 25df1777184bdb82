#include "ImageSource.h"
#include "JpegHeader.h"

#include "core/Files.h"

#include <fstream>

namespace fs = std::filesystem;
using vips::VImage;

namespace {
bool startsLikeJpeg(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[2] = {};
    // Only the start-of-image marker: stray bytes may come right after it.
    return in.read(magic, 2) && magic[0] == '\xFF' && magic[1] == '\xD8';
}
} // namespace

ImageSource::ImageSource(const fs::path& file) : file_(file) {
    if (!startsLikeJpeg(file)) return;
    const auto whole = files::read(file);
    if (!whole) return;
    auto repaired = withoutStrayHeaderBytes(*whole);
    if (!repaired) return;
    repaired_ = std::make_shared<const std::string>(std::move(*repaired));
    // The loaders keep a reference to the blob, and through it to its own copy of the bytes, for as
    // long as any image they made (or libvips' operation cache) may still read from it.
    blob_.reset(vips_blob_copy(repaired_->data(), repaired_->size()),
                [](VipsBlob* blob) { vips_area_unref(VIPS_AREA(blob)); });
}

VImage ImageSource::open(vips::VOption* options) const {
    if (!blob_) return VImage::new_from_file(file_.c_str(), options);
    VImage out;
    VImage::call("jpegload_buffer",
                 (options ? options : VImage::option())->set("buffer", blob_.get())->set("out", &out));
    return out;
}

VImage ImageSource::thumbnail(int longest, vips::VOption* options) const {
    if (!blob_) return VImage::thumbnail(file_.c_str(), longest, options);
    return VImage::thumbnail_buffer(blob_.get(), longest, options);
}

std::shared_ptr<const std::string> ImageSource::bytes() const {
    if (repaired_) return repaired_;
    auto whole = files::read(file_);
    if (!whole) return nullptr;
    return std::make_shared<const std::string>(std::move(*whole));
}
