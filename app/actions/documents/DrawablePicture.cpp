#include "DrawablePicture.h"

#include "actions/images/PictureAsPng.h"
#include "core/Ascii.h"

bool makeDrawable(std::string& bytes, std::string& extension) {
    extension = ascii::lowered(extension);
    if (extension == "jpg") extension = "jpeg";
    if (extension == "png" || extension == "jpeg" || extension == "gif") return true;
    auto png = pictureAsPng(bytes);
    if (!png) return false;
    bytes = std::move(*png);
    extension = "png";
    return true;
}
