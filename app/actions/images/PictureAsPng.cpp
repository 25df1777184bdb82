#include "PictureAsPng.h"
#include "ImageConversion.h"
#include "TiffRgba.h"

#include <glib.h>
#include <memory>

namespace {
std::optional<vips::VImage> throughLibvips(std::string_view encoded) {
    try {
        vips_error_clear();
        vips::VImage picture =
            vips::VImage::new_from_buffer(encoded.data(), encoded.size(), "",
                                          vips::VImage::option()->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
        return wholeInMemory(picture.autorot());
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}
} // namespace

std::optional<vips::VImage> wholeInMemory(const vips::VImage& picture) {
    vips::VImage copy = picture.copy_memory();
    // libvips reports a picture that fails part way in its error buffer, not always by throwing.
    if (vips_error_buffer()[0] != '\0') {
        vips_error_clear();
        return std::nullopt;
    }
    return copy;
}

std::optional<std::string> pictureAsPng(std::string_view encoded) {
    ensureVips();
    std::optional<vips::VImage> picture = throughLibvips(encoded);
    if (!picture && looksLikeTiff(encoded)) picture = tiffThroughRgba(encoded);
    if (!picture) return std::nullopt;
    return pngOf(*picture);
}

std::optional<std::string> pngOf(const vips::VImage& picture) {
    try {
        void* png = nullptr;
        size_t size = 0;
        picture.write_to_buffer(".png", &png, &size);
        std::unique_ptr<void, decltype(&g_free)> owned(png, g_free);
        return std::string(static_cast<const char*>(png), size);
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}
