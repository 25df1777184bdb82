#include "ImageActions.h"

#include "ImageConversion.h"
#include "actions/Prefs.h"

#include <algorithm>

Paths runImageAction(const std::string& id, const Paths& files, const Progress& progress) {
    if (id == "jpg") return convertImages(files, {.type = ImageType::jpeg}, progress);
    if (id == "png") return convertImages(files, {.type = ImageType::png}, progress);
    if (id == "heic") return convertImages(files, {.type = ImageType::heic}, progress);
    if (id == "avif") return convertImages(files, {.type = ImageType::avif}, progress);
    if (id == "shrink") {
        const double quality = std::min(Prefs::imageCompression(), 0.7);
        return convertImages(
            files, {.type = ImageType::jpeg, .suffix = "small", .maxSide = 2000, .quality = quality},
            progress);
    }
    if (id == "half") return convertImages(files, {.suffix = "half", .scale = 0.5}, progress);
    if (id == "pdf") return {imagesToPDF(files, progress)};
    noSuchConversion(id);
}
