#include "PagesRedrawn.h"

#include "core/WorkReport.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <poppler.h>

namespace fs = std::filesystem;

namespace {
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}
} // namespace

std::optional<RedrawnPdf> pagesRedrawn(const fs::path& file) {
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(fs::absolute(file).c_str(), nullptr, &error);
    PopplerDocument* document = uri ? poppler_document_new_from_file(uri, nullptr, &error) : nullptr;
    g_free(uri);
    if (error) g_error_free(error);
    if (!document) return std::nullopt;
    RedrawnPdf redrawn;
    std::string& pdf = redrawn.bytes;
    const PopplerPermissions allowed = poppler_document_get_permissions(document);
    auto may = [&](PopplerPermissions p) { return (allowed & p) == p; };
    redrawn.permissions = {may(POPPLER_PERMISSIONS_OK_TO_PRINT),
                           may(POPPLER_PERMISSIONS_OK_TO_PRINT_HIGH_RESOLUTION),
                           may(POPPLER_PERMISSIONS_OK_TO_MODIFY),
                           may(POPPLER_PERMISSIONS_OK_TO_COPY),
                           may(POPPLER_PERMISSIONS_OK_TO_ADD_NOTES),
                           may(POPPLER_PERMISSIONS_OK_TO_FILL_FORM),
                           may(POPPLER_PERMISSIONS_OK_TO_EXTRACT_CONTENTS),
                           may(POPPLER_PERMISSIONS_OK_TO_ASSEMBLE)};
    bool drawn = true;
    const int count = poppler_document_get_n_pages(document);
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append, &pdf, 612, 792);
    for (int k = 0; k < count && drawn; ++k) {
        PopplerPage* page = poppler_document_get_page(document, k);
        if (!page) {
            drawn = false;
            break;
        }
        double width = 0, height = 0;
        poppler_page_get_size(page, &width, &height);
        cairo_pdf_surface_set_size(surface, width > 0 ? width : 612, height > 0 ? height : 792);
        cairo_t* cr = cairo_create(surface);
        poppler_page_render_for_printing(page, cr);
        cairo_show_page(cr);
        drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        g_object_unref(page);
        work_report::alive();
    }
    cairo_surface_finish(surface);
    drawn = drawn && count > 0 && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    g_object_unref(document);
    if (!drawn) return std::nullopt;
    return redrawn;
}
