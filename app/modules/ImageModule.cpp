#include "ModuleEntry.h"
#include "RunMode.h"
#include "actions/images/ImageActions.h"
#include "actions/images/PictureAsPng.h"

QUILLABY_MODULE_ENTRY int quillabyRun(int argc, char** argv) {
    runMode(argc, argv, runImageAction);
}

QUILLABY_MODULE_ENTRY int quillabyPictureAsPng(const char* data, std::size_t size, PictureBytesEntry take,
                                               void* context) {
    const auto png = pictureAsPng(std::string_view(data, size));
    if (!png) return 1;
    take(png->data(), png->size(), context);
    return 0;
}
