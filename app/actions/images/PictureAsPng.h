#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vips/vips8>

// A picture a document holds in a format the document's drawing can't show (TIFF, BMP, WebP, …),
// re-encoded as PNG by libvips, or by libtiff for a TIFF layout libvips doesn't read (see
// TiffRgba.h) as the image actions decode it; nothing when neither can read all of it.
std::optional<std::string> pictureAsPng(std::string_view encoded);

// `picture` decoded whole into memory, so that one that fails part way shows as no picture; nothing
// then. libvips' errors are cleared first by the caller; a failure it throws reaches the caller.
std::optional<vips::VImage> wholeInMemory(const vips::VImage& picture);

// `picture` encoded as PNG; nothing when its pixels fail to decode part way.
std::optional<std::string> pngOf(const vips::VImage& picture);
