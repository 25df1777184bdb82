#pragma once
#include <filesystem>
#include <optional>
#include <string_view>
#include <vips/vips8>

// libvips reads a TIFF's pixels in the layout they are stored in, and refuses layouts it doesn't
// know: colour samples stored subsampled other than as new-style JPEG, as in old-style JPEG TIFFs
// from early scanners and cameras. libtiff's RGBA interface reads those (as image viewers do), a
// whole picture at a time.
//
// The first picture of `file` as 8-bit sRGB (with alpha when the file has an extra sample), decoded
// by libtiff into memory; nothing when libtiff can't read all of it or it is too large to hold.
std::optional<vips::VImage> tiffThroughRgba(const std::filesystem::path& file);
// The same for a TIFF held in memory (a picture inside a document).
std::optional<vips::VImage> tiffThroughRgba(std::string_view encoded);

// Whether `encoded` starts as a TIFF does (either byte order).
bool looksLikeTiff(std::string_view encoded);
