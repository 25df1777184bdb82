#include "JpegRows.h"
#include "PageRenderer.h"
#include "PdfDocument.h"
#include "PdfTools.h"

#include "actions/ActionError.h"
#include "actions/OutputPath.h"
#include "core/Files.h"

#include <cstdio>
#include <optional>

namespace fs = std::filesystem;

namespace {
constexpr double pixelsPerPoint = 2;
constexpr double dotsPerInch = 72 * pixelsPerPoint;
// Larger bitmaps are not attempted: a page this big (over 500 inches a side at this scale, or about
// 300 MB of pixels) is a broken or poster-sized box, not something to hold in memory.
constexpr double maxPixels = 100e6;
constexpr int maxSide = 65500; // the largest JPEG
// Page images are for reading on screen: libjpeg's quality 90 with its usual 4:2:0 chroma.
constexpr int jpegQuality = 90;

std::string pageFileName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "Page %03d.jpg", number);
    return name;
}
} // namespace

Paths pdfToImages(const fs::path& file, const Progress& progress) {
    // Opened once to check it and count its pages the way every PDF action does; the renderer reads
    // the pages on its own.
    const int count = openPDF(file)->pages();
    if (count < 1) throw ActionError("That PDF has no pages");
    refuseOversizedPages(file);
    std::optional<fs::path> folder;
    if (count > 1) {
        folder = outputPath(file, "pages", "", true);
        fs::create_directories(*folder);
    }
    std::optional<PageRenderer> renderer;
    try {
        renderer.emplace(file, pixelsPerPoint);
    } catch (const std::runtime_error&) {
        throw ActionError("Couldn't open " + files::name(file));
    }

    for (int k = 0; k < count; ++k) {
        const auto page = renderer->render(k, maxSide, maxPixels);
        if (!page) continue;
        const fs::path destination = folder ? *folder / pageFileName(k + 1) : outputPath(file, "", "jpg");
        try {
            files::writeNew(destination, [&](const fs::path& temporary) {
                writeJpegRows(temporary, page->data, page->width, page->height, page->stride, jpegQuality,
                              int(dotsPerInch));
            });
        } catch (const std::exception&) {
            throw ActionError("Couldn't save " + files::name(destination));
        }
        if (!folder) return {destination};
        if (progress) progress(double(k + 1) / double(count));
    }
    // A one-page PDF whose page gives no image has nothing to show for it.
    if (!folder) throw ActionError("Couldn't render the page of " + files::name(file));
    // Nor has a folder without a single page in it; it goes again, as it was made for them.
    std::error_code error;
    if (fs::is_empty(*folder, error) && !error) {
        fs::remove(*folder, error);
        throw ActionError("Couldn't render the pages of " + files::name(file));
    }
    return {*folder};
}
