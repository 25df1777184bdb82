#include "ImageSource.h"
#include "JpegHeader.h"
#include "TiffRgba.h"

#include "core/Files.h"

#include <fstream>

namespace fs = std::filesystem;
using vips::VImage;

namespace {
std::string firstBytes(const fs::path& file, size_t count) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), std::streamsize(count));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

bool libvipsReadsTheHeader(const fs::path& file) {
    try {
        VImage::new_from_file(file.c_str(), VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL));
        return true;
    } catch (const vips::VError&) {
        vips_error_clear();
        return false;
    }
}
} // namespace

ImageSource::ImageSource(const fs::path& file) : file_(file) {
    const std::string magic = firstBytes(file, 4);
    if (looksLikeTiff(magic)) {
        if (!libvipsReadsTheHeader(file)) decoded_ = tiffThroughRgba(file);
        return;
    }
    // Only the start-of-image marker: stray bytes may come right after it.
    if (magic.substr(0, 2) != "\xFF\xD8") return;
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
    if (decoded_) {
        delete options;
        return *decoded_;
    }
    if (!blob_) return VImage::new_from_file(file_.c_str(), options);
    VImage out;
    VImage::call("jpegload_buffer",
                 (options ? options : VImage::option())->set("buffer", blob_.get())->set("out", &out));
    return out;
}

VImage ImageSource::thumbnail(int longest, vips::VOption* options) const {
    if (decoded_) return decoded_->thumbnail_image(longest, options);
    if (!blob_) return VImage::thumbnail(file_.c_str(), longest, options);
    return VImage::thumbnail_buffer(blob_.get(), longest, options);
}

std::shared_ptr<const std::string> ImageSource::bytes() const {
    if (repaired_) return repaired_;
    auto whole = files::read(file_);
    if (!whole) return nullptr;
    return std::make_shared<const std::string>(std::move(*whole));
}
