#include "TiffRgba.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <tiffio.h>
#include <vector>

using vips::VImage;

namespace {
// Four bytes a pixel in memory: a billion bytes at most.
constexpr std::uint64_t mostPixels = std::uint64_t(1) << 28;

// libtiff's complaints about odd tags are no failure: a failed read says so by its result.
int unheard(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

using Options = std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)>;
using Tiff = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

Options quietOptions() {
    Options options(TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
    if (!options) return options;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), unheard, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), unheard, nullptr);
    return options;
}

// libtiff's client interface over bytes in memory, read only.
struct Memory {
    std::string_view bytes;
    toff_t at = 0;
};

tsize_t readMemory(thandle_t handle, tdata_t buffer, tsize_t size) {
    auto* memory = static_cast<Memory*>(handle);
    if (size <= 0 || memory->at >= memory->bytes.size()) return 0;
    const size_t count = std::min<size_t>(size_t(size), memory->bytes.size() - memory->at);
    std::memcpy(buffer, memory->bytes.data() + memory->at, count);
    memory->at += count;
    return tsize_t(count);
}

tsize_t writeNothing(thandle_t, tdata_t, tsize_t) {
    return -1;
}

toff_t seekMemory(thandle_t handle, toff_t offset, int whence) {
    auto* memory = static_cast<Memory*>(handle);
    const toff_t base = whence == SEEK_CUR ? memory->at : whence == SEEK_END ? memory->bytes.size() : 0;
    memory->at = base + offset;
    return memory->at;
}

int closeNothing(thandle_t) {
    return 0;
}

toff_t sizeOfMemory(thandle_t handle) {
    return static_cast<Memory*>(handle)->bytes.size();
}

int mapNothing(thandle_t, tdata_t*, toff_t*) {
    return 0;
}

void unmapNothing(thandle_t, tdata_t, toff_t) {}

std::optional<VImage> decode(TIFF* opened) {
    Tiff tiff(opened, TIFFClose);
    if (!tiff) return std::nullopt;
    std::uint32_t width = 0, height = 0;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    if (width == 0 || height == 0 || std::uint64_t(width) * height > mostPixels) return std::nullopt;
    char why[1024];
    if (!TIFFRGBAImageOK(tiff.get(), why)) return std::nullopt;
    std::vector<std::uint32_t> raster(size_t(width) * height);
    // Stops at the first error: a strip that fails must not pass as a blank one.
    if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 1))
        return std::nullopt;
    std::uint16_t extraCount = 0;
    std::uint16_t* extraTypes = nullptr;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes);
    const int bands = extraCount > 0 ? 4 : 3;
    std::vector<unsigned char> pixels(raster.size() * size_t(bands));
    unsigned char* out = pixels.data();
    for (const std::uint32_t p : raster) {
        *out++ = TIFFGetR(p);
        *out++ = TIFFGetG(p);
        *out++ = TIFFGetB(p);
        if (bands == 4) *out++ = TIFFGetA(p);
    }
    VImage image = VImage::new_from_memory(pixels.data(), pixels.size(), int(width), int(height), bands,
                                           VIPS_FORMAT_UCHAR)
                       .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
                       .copy_memory();
    return image;
}
} // namespace

std::optional<VImage> tiffThroughRgba(const std::filesystem::path& file) {
    const Options options = quietOptions();
    if (!options) return std::nullopt;
    return decode(TIFFOpenExt(file.c_str(), "r", options.get()));
}

std::optional<VImage> tiffThroughRgba(std::string_view encoded) {
    const Options options = quietOptions();
    if (!options) return std::nullopt;
    Memory memory{encoded};
    // "m": no memory mapping, the bytes are read through the procedures above.
    return decode(TIFFClientOpenExt("picture", "rm", &memory, readMemory, writeNothing, seekMemory,
                                    closeNothing, sizeOfMemory, mapNothing, unmapNothing, options.get()));
}

bool looksLikeTiff(std::string_view encoded) {
    const std::string_view magic = encoded.substr(0, 4);
    return magic == std::string_view("II*\0", 4) || magic == std::string_view("MM\0*", 4);
}
