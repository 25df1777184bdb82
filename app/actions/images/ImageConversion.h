#pragma once
#include "actions/FileAction.h"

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

// What convertImages makes of each image; what is not given follows the input or the settings.
struct ImageSettings {
    std::optional<ImageType> type{}; // none: the input's own type (by its extension)
    std::string suffix{};            // added to the result's name, as the result rule does
    std::optional<int> maxSide{};    // the longer side bounded while decoding
    std::optional<double> scale{};   // a scale applied while decoding
    std::optional<double> quality{}; // none: the image-compression setting
};

// One result per input, named by the result rule; reports (i + 1) / n after each file.
Paths convertImages(const Paths& files, const ImageSettings& settings, const Progress& progress);

// One PDF of all images, each page as many points as the image has pixels; JPEG inputs keep
// their bytes. Named after the first image.
std::filesystem::path imagesToPDF(const Paths& files, const Progress& progress);

// Starts libvips once per process.
void ensureVips();
