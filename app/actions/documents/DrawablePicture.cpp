#include "DrawablePicture.h"
#include "MetafilePicture.h"

#include "actions/images/PictureAsPng.h"
#include "core/Ascii.h"

#include <algorithm>

bool makeDrawable(InlineImage& picture) {
    std::string& extension = picture.extension;
    extension = ascii::lowered(extension);
    if (extension == "jpg") extension = "jpeg";
    if (extension == "png" || extension == "jpeg" || extension == "gif") return true;
    // Told apart by their headers: packages and RTF name metafiles in more ways than one.
    if (isMetafile(picture.bytes)) {
        auto drawn = drawnMetafile(picture.bytes, std::max(picture.width, picture.height));
        if (!drawn) return false;
        picture.bytes = std::move(drawn->png);
        if (picture.width <= 0 && picture.height <= 0) {
            picture.width = drawn->width;
            picture.height = drawn->height;
        }
    } else {
        auto png = pictureAsPng(picture.bytes);
        if (!png) return false;
        picture.bytes = std::move(*png);
    }
    extension = "png";
    return true;
}
