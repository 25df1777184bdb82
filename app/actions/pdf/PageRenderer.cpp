#include "PageRenderer.h"

#include "PdfDocument.h"

#include <cairo.h>
#include <cmath>
#include <poppler.h>
#include <stdexcept>

namespace {
// The document keeps its own reference to the bytes.
PopplerDocument* fromBytes(const std::string& pdf) {
    GBytes* bytes = g_bytes_new(pdf.data(), pdf.size());
    PopplerDocument* document = poppler_document_new_from_bytes(bytes, nullptr, nullptr);
    g_bytes_unref(bytes);
    return document;
}
} // namespace

PageRenderer::PageRenderer(const std::filesystem::path& file, double pixelsPerPoint)
    : scale_(pixelsPerPoint) {
    if (auto unshared = copyWithFieldsOnce(file)) {
        document_ = fromBytes(*unshared);
    } else {
        GError* error = nullptr;
        gchar* uri = g_filename_to_uri(std::filesystem::absolute(file).c_str(), nullptr, &error);
        if (uri) document_ = poppler_document_new_from_file(uri, nullptr, &error);
        g_free(uri);
        if (error) g_error_free(error);
    }
    // A file poppler can't open may be one qpdf repairs.
    if (!document_)
        if (auto rewritten = pagesRewritten(file)) document_ = fromBytes(*rewritten);
    if (!document_) throw std::runtime_error("can't draw " + file.string());
    // Pages stored directly in the page tree give poppler no page; a copy qpdf rewrites has them.
    if (poppler_document_get_n_pages(document_) < 1) return;
    if (PopplerPage* first = poppler_document_get_page(document_, 0)) {
        g_object_unref(first);
        return;
    }
    auto rewritten = pagesRewritten(file);
    if (!rewritten) return;
    if (PopplerDocument* copy = fromBytes(*rewritten)) {
        g_object_unref(document_);
        document_ = copy;
    }
}

PageRenderer::~PageRenderer() {
    if (surface_) cairo_surface_destroy(surface_);
    if (document_) g_object_unref(document_);
}

std::optional<PageRenderer::Pixels> PageRenderer::render(int index, int maxSide, double maxPixels) {
    PopplerPage* page = poppler_document_get_page(document_, index);
    if (!page) return std::nullopt;
    double width = 0, height = 0;
    poppler_page_get_size(page, &width, &height);
    const int w = int(std::floor(width * scale_)), h = int(std::floor(height * scale_));
    if (w < 1 || h < 1 || w > maxSide || h > maxSide || double(w) * double(h) > maxPixels) {
        g_object_unref(page);
        return std::nullopt;
    }
    if (!surface_ || cairo_image_surface_get_width(surface_) != w ||
        cairo_image_surface_get_height(surface_) != h) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    }
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        g_object_unref(page);
        return std::nullopt;
    }
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale_, scale_);
    poppler_page_render(page, cr);
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    g_object_unref(page);
    if (!drawn) return std::nullopt;
    cairo_surface_flush(surface_);
    return Pixels{cairo_image_surface_get_data(surface_), w, h, cairo_image_surface_get_stride(surface_)};
}
