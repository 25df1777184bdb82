#pragma once
#include <optional>
#include <string>
#include <string_view>

// A picture a document holds in a format the document's drawing can't show (TIFF, BMP, WebP, …),
// re-encoded as PNG by libvips; nothing when libvips can't read all of it either.
std::optional<std::string> pictureAsPng(std::string_view encoded);
