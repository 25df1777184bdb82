#pragma once
#include <filesystem>
#include <optional>
#include <vips/vips8>

// libvips reads a TIFF's pixels in the layout they are stored in, and refuses layouts it doesn't
// know: colour samples stored subsampled other than as new-style JPEG, as in old-style JPEG TIFFs
// from early scanners and cameras. libtiff's RGBA interface reads those (as image viewers do), a
// whole picture at a time.
//
// The first picture of `file` as 8-bit sRGB (with alpha when the file has an extra sample), decoded
// by libtiff into memory; nothing when libtiff can't read all of it or it is too large to hold.
std::optional<vips::VImage> tiffThroughRgba(const std::filesystem::path& file);
