// The document readers' picture conversion: the image module's, loaded only for a document that
// holds a picture Qt can't draw, so that reading documents never loads libvips otherwise. Linked
// into the document module in place of the converter's own definition of this function.
#include "ModuleEntry.h"
#include "ModuleLoader.h"
#include "actions/images/PictureAsPng.h"

std::optional<std::string> pictureAsPng(std::string_view encoded) {
    auto entry = reinterpret_cast<PictureAsPngEntry>(moduleEntry("images", pictureAsPngEntryName));
    if (!entry) return std::nullopt;
    std::optional<std::string> png;
    const auto take = [](const char* data, std::size_t size, void* context) {
        static_cast<std::optional<std::string>*>(context)->emplace(data, size);
    };
    if (entry(encoded.data(), encoded.size(), take, &png) != 0) return std::nullopt;
    return png;
}
