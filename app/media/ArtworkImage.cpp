#include "ArtworkImage.h"

std::optional<QImage> decodeArtwork(std::string_view bytes) {
    if (bytes.empty()) return std::nullopt;
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), qsizetype(bytes.size())) ||
        image.isNull())
        return std::nullopt;
    return image;
}
