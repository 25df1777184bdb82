#pragma once
#include "FileAction.h"

#include <optional>
#include <string>
#include <vips/vips8>

enum class ImageType { jpeg, png, heic, tiff, avif };

// The extension a result of this type gets ("jpg" for JPEG).
std::string extensionFor(ImageType type);
// The type to write for an extension: png, heic/heif, tif/tiff keep theirs; anything else is JPEG.
ImageType imageType(const std::string& extension);
// Whether AVIF results can be written here (a saver for ".avif" and the MIME type image/avif known).
bool canWriteAVIF();

// Image 0 of a file upright, bounding its longer side while decoding. Its pixels are decoded as
// they are used (a damaged file fails only then); throws ActionError when the file can't be opened.
vips::VImage loadImage(const std::filesystem::path& file, std::optional<int> maxSide = std::nullopt,
                       std::optional<double> scale = std::nullopt);
// Writes one image of `type` at `destination` (through a temporary name). Throws ActionError.
void writeImage(const vips::VImage& image, const std::filesystem::path& destination, ImageType type,
                double quality = 0.9);

// One result per input, named by the result rule; reports (i + 1) / n after each file.
Urls convertImages(const Urls& files, std::optional<ImageType> type, const std::string& suffix,
                   std::optional<int> maxSide, std::optional<double> scale, std::optional<double> quality,
                   const Progress& progress);

// One PDF of all images, each page as many points as the image has pixels; JPEG inputs keep
// their bytes. Named after the first image.
std::filesystem::path imagesToPDF(const Urls& files, const Progress& progress);

// Starts libvips once per process.
void ensureVips();
