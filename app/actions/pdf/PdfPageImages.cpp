#include "PdfDocument.h"
#include "PdfTools.h"

#include "actions/ActionError.h"
#include "actions/ImageConversion.h"
#include "actions/OutputUrl.h"
#include "core/Files.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

namespace fs = std::filesystem;
using vips::VImage;

namespace {
constexpr double pixelsPerPoint = 2;
constexpr double dotsPerInch = 72 * pixelsPerPoint;
// Larger bitmaps are not attempted: a page this big (over 500 inches a side at this scale, or about
// 300 MB of pixels) is a broken or poster-sized box, not something to hold in memory.
constexpr double maxPixels = 100e6;
constexpr int maxSide = 65500; // the largest JPEG

struct PixelSize {
    int width = 0, height = 0;
};

// The page as it is shown: its box at twice its size in points, turned by its rotation.
std::optional<PixelSize> pixelSize(const poppler::page& page) {
    const poppler::rectf box = page.page_rect(poppler::crop_box);
    PixelSize size{int(std::floor(box.width() * pixelsPerPoint)),
                   int(std::floor(box.height() * pixelsPerPoint))};
    const auto turn = page.orientation();
    if (turn == poppler::page::landscape || turn == poppler::page::seascape)
        std::swap(size.width, size.height);
    if (size.width < 1 || size.height < 1 || size.width > maxSide || size.height > maxSide ||
        double(size.width) * double(size.height) > maxPixels)
        return std::nullopt;
    return size;
}

// Renders one page into `rgb` (reused from page to page, so memory stays at one bitmap) and wraps
// it as an image; nothing when the page cannot be rendered.
std::optional<VImage> renderPage(const poppler::page_renderer& renderer, const poppler::page& page,
                                 std::vector<unsigned char>& rgb) {
    auto size = pixelSize(page);
    if (!size) return std::nullopt;
    poppler::image bitmap =
        renderer.render_page(&page, dotsPerInch, dotsPerInch, 0, 0, size->width, size->height);
    if (!bitmap.is_valid() || bitmap.format() != poppler::image::format_bgr24 || bitmap.width() < 1 ||
        bitmap.height() < 1)
        return std::nullopt;
    const int w = bitmap.width(), h = bitmap.height();
    const size_t row = size_t(w) * 3;
    rgb.resize(row * size_t(h));
    // Poppler gives B, G, R with padded rows; the encoder takes packed R, G, B.
    const auto* in = reinterpret_cast<const unsigned char*>(bitmap.const_data());
    for (int y = 0; y < h; ++y) {
        const unsigned char* s = in + size_t(y) * size_t(bitmap.bytes_per_row());
        unsigned char* d = rgb.data() + size_t(y) * row;
        for (int x = 0; x < w; ++x, s += 3, d += 3) {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        }
    }
    return VImage::new_from_memory(rgb.data(), rgb.size(), w, h, 3, VIPS_FORMAT_UCHAR);
}

std::string pageFileName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "Page %03d.jpg", number);
    return name;
}
} // namespace

Urls pdfToImages(const fs::path& file, const Progress& progress) {
    auto doc = openPDF(file);
    const int count = doc->pages();
    if (count < 1) throw ActionError("That PDF has no pages");
    ensureVips();

    std::optional<fs::path> folder;
    if (count > 1) {
        folder = outputURL(file, "pages", "", true);
        fs::create_directories(*folder);
    }
    poppler::page_renderer renderer;
    renderer.set_paper_color(0xffffffff);
    renderer.set_image_format(poppler::image::format_bgr24);
    renderer.set_render_hints(poppler::page_renderer::antialiasing |
                              poppler::page_renderer::text_antialiasing);
    std::vector<unsigned char> rgb;

    for (int k = 0; k < count; ++k) {
        std::unique_ptr<poppler::page> page(doc->create_page(k));
        if (!page) continue;
        auto image = renderPage(renderer, *page, rgb);
        if (!image) continue;
        const fs::path destination = folder ? *folder / pageFileName(k + 1) : outputURL(file, "", "jpg");
        writeImage(*image, destination, ImageType::jpeg, 0.9);
        if (!folder) return {destination};
        if (progress) progress(double(k + 1) / double(count));
    }
    // A one-page PDF whose page gives no image has nothing to show for it.
    if (!folder) throw ActionError("Couldn't render the page of " + files::name(file));
    return {*folder};
}
