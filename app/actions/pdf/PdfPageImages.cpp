#include "PdfDocument.h"
#include "PdfTools.h"

#include "actions/ActionError.h"
#include "actions/ImageConversion.h"
#include "actions/OutputUrl.h"
#include "core/Files.h"

#include <cmath>
#include <cstdio>
#include <cstring>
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

// A rendered page: poppler's bitmap, turned into packed R, G, B in place, and the image over it.
struct RenderedPage {
    poppler::image bitmap;
    VImage image;
};

// Renders one page; nothing when it cannot be rendered. The pixels stay in poppler's own bitmap,
// so one page's worth of them exists at a time.
std::optional<RenderedPage> renderPage(const poppler::page_renderer& renderer, const poppler::page& page) {
    auto size = pixelSize(page);
    if (!size) return std::nullopt;
    RenderedPage rendered{
        renderer.render_page(&page, dotsPerInch, dotsPerInch, 0, 0, size->width, size->height), VImage()};
    poppler::image& bitmap = rendered.bitmap;
    if (!bitmap.is_valid() || bitmap.format() != poppler::image::format_bgr24 || bitmap.width() < 1 ||
        bitmap.height() < 1)
        return std::nullopt;
    const int w = bitmap.width(), h = bitmap.height();
    const size_t row = size_t(w) * 3, stride = size_t(bitmap.bytes_per_row());
    // Poppler gives B, G, R in rows padded to 4 bytes; the encoder takes packed R, G, B. Each row
    // moves down to its packed place only after it has been read, so the rows never overlap.
    auto* data = reinterpret_cast<unsigned char*>(bitmap.data()); // not shared: no copy is made
    for (int y = 0; y < h; ++y) {
        unsigned char* p = data + size_t(y) * stride;
        for (int x = 0; x < w; ++x)
            std::swap(p[3 * x], p[3 * x + 2]);
        if (stride != row) std::memmove(data + size_t(y) * row, p, row);
    }
    rendered.image = VImage::new_from_memory(data, row * size_t(h), w, h, 3, VIPS_FORMAT_UCHAR);
    return rendered;
}

// Each page is encoded straight from memory by a single JPEG encoder; vips's other workers would
// only be woken and sent back to sleep for every strip, which costs more than it shares out. One
// worker while the pages are written, and the setting is put back afterwards (conversions run one
// at a time).
class OneVipsWorker {
public:
    OneVipsWorker() : previous_(vips_concurrency_get()) { vips_concurrency_set(1); }
    ~OneVipsWorker() { vips_concurrency_set(previous_); }
    OneVipsWorker(const OneVipsWorker&) = delete;
    OneVipsWorker& operator=(const OneVipsWorker&) = delete;

private:
    int previous_;
};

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

    OneVipsWorker oneWorker;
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

    for (int k = 0; k < count; ++k) {
        std::unique_ptr<poppler::page> page(doc->create_page(k));
        if (!page) continue;
        auto rendered = renderPage(renderer, *page);
        if (!rendered) continue;
        const fs::path destination = folder ? *folder / pageFileName(k + 1) : outputURL(file, "", "jpg");
        writeImage(rendered->image, destination, ImageType::jpeg, 0.9);
        if (!folder) return {destination};
        if (progress) progress(double(k + 1) / double(count));
    }
    // A one-page PDF whose page gives no image has nothing to show for it.
    if (!folder) throw ActionError("Couldn't render the page of " + files::name(file));
    return {*folder};
}
