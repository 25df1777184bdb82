#include "MetafilePicture.h"
#include "EmfPicture.h"
#include "WmfPicture.h"

#include "actions/images/ImageConversion.h"
#include "actions/images/PictureAsPng.h"

#include <algorithm>
#include <tuple>

using vips::VImage;

namespace {
// A drawing's own size is in points; four pixels a point keeps lines and text sharp when the page
// shows it at its size or somewhat larger. Past the longest side the picture costs more to keep
// than a page can show of it.
constexpr double pixelsPerPoint = 4;
constexpr int longestSide = 1600;
// A picture shown tiny is still drawn this large (libvips scales drawings by a thousandth at least).
constexpr int shortestSide = 48;
// A metre and a half at 600 pixels an inch, a printer's: more than any drawing's frame allows.
constexpr int largestSvgSide = 36000;

std::optional<VImage> emfPicture(std::string_view emf, double shownLongest) {
    const auto svg = emfAsSvg(emf);
    if (!svg) return std::nullopt;
    try {
        vips_error_clear();
        // The SVG's size is the EMF's in pixels at the screen's 96 an inch, three quarters of a point.
        const VImage natural = VImage::new_from_buffer(svg->data(), svg->size(), "", VImage::option());
        // Its size comes from the header's bounds in device pixels, which a damaged file can make
        // far larger than its frame: a drawing that size would take minutes to draw and encode.
        if (std::max(natural.width(), natural.height()) > largestSvgSide) return std::nullopt;
        const double longest = std::max(natural.width(), natural.height()) * 0.75;
        if (longest <= 0) return std::nullopt;
        const double shown = shownLongest > 0 ? shownLongest : longest;
        const double scale =
            std::clamp(pixelsPerPoint * shown, double(shortestSide), double(longestSide)) / (longest / 0.75);
        const auto picture = wholeInMemory(
            VImage::new_from_buffer(svg->data(), svg->size(), "", VImage::option()->set("scale", scale)));
        if (!picture || std::max(picture->width(), picture->height()) > longestSide + 1) return std::nullopt;
        return picture;
    } catch (const vips::VError&) {
        vips_error_clear();
        return std::nullopt;
    }
}
} // namespace

bool isMetafile(std::string_view bytes) {
    return isEmf(bytes) || isWmf(bytes);
}

std::optional<DrawnMetafile> drawnMetafile(std::string_view bytes, double shownLongest) {
    ensureVips();
    DrawnMetafile drawn;
    if (isEmf(bytes)) {
        const auto size = emfSize(bytes);
        const auto picture = emfPicture(bytes, shownLongest);
        if (!size || !picture) return std::nullopt;
        auto png = pngOf(*picture);
        if (!png) return std::nullopt;
        drawn.png = std::move(*png);
        std::tie(drawn.width, drawn.height) = *size;
        return drawn;
    }
    if (isWmf(bytes)) {
        auto played = wmfPicture(bytes, shownLongest, pixelsPerPoint, shortestSide, longestSide);
        if (!played) return std::nullopt;
        drawn.png = std::move(played->png);
        drawn.width = played->width;
        drawn.height = played->height;
        return drawn;
    }
    return std::nullopt;
}
