#include "TiffRgba.h"

#include <cstdarg>
#include <cstdio>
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
} // namespace

std::optional<VImage> tiffThroughRgba(const std::filesystem::path& file) {
    std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(),
                                                                             TIFFOpenOptionsFree);
    if (!options) return std::nullopt;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), unheard, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), unheard, nullptr);
    std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpenExt(file.c_str(), "r", options.get()),
                                                     TIFFClose);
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
