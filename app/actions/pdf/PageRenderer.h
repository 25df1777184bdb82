#pragma once
#include <filesystem>
#include <memory>
#include <optional>

typedef struct _PopplerDocument PopplerDocument;
typedef struct _cairo_surface cairo_surface_t;

// Draws the pages of one PDF into one page surface on white, at a given number of pixels per point.
// The document keeps one output device and its font cache for all its pages, and the surface is
// reused while the page size holds, so memory stays at one page however many there are.
class PageRenderer {
public:
    // Opens the file for drawing; throws std::runtime_error when it can't (the caller has opened
    // and checked the file already, so that is no message for the user).
    PageRenderer(const std::filesystem::path& file, double pixelsPerPoint);
    ~PageRenderer();
    PageRenderer(const PageRenderer&) = delete;
    PageRenderer& operator=(const PageRenderer&) = delete;

    struct Pixels {
        const unsigned char* data = nullptr; // cairo RGB24 rows
        int width = 0, height = 0, stride = 0;
    };
    // Page `index` (from 0) as it is shown (its crop box, turned by its rotation), floor(size ×
    // scale) pixels a side; nothing when the page is missing, empty, or its side or area is larger
    // than given. The pixels stay valid until the next call.
    std::optional<Pixels> render(int index, int maxSide, double maxPixels);

private:
    PopplerDocument* document_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
    double scale_;
};
