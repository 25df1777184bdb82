#include "ImageActions.h"

#include "ImageConversion.h"
#include "actions/Catalogue.h"
#include "actions/Prefs.h"

#include <algorithm>

namespace {
FileAction imageAction(std::string id, std::string title, std::string symbol, std::optional<ImageType> type) {
    return {std::move(id), std::move(title), std::move(symbol),
            [type](const Urls& files, const Progress& progress) {
                return convertImages(files, {.type = type}, progress);
            }};
}
} // namespace

void imageActions(const Urls& files, std::vector<FileAction>& out) {
    if (!allAre(files, "jpg") && !allAre(files, "jpeg"))
        out.push_back(imageAction("jpg", "JPG", "photo", ImageType::jpeg));
    if (!allAre(files, "png")) out.push_back(imageAction("png", "PNG", "photo.fill", ImageType::png));
    if (!allAre(files, "heic"))
        out.push_back(imageAction("heic", "HEIC", "photo.on.rectangle", ImageType::heic));
    if (canWriteAVIF() && !allAre(files, "avif"))
        out.push_back(imageAction("avif", "AVIF", "photo.stack", ImageType::avif));
    out.push_back(
        {"shrink", "Shrink", "arrow.down.right.and.arrow.up.left", [](const Urls& f, const Progress& p) {
             const double quality = std::min(Prefs::imageCompression(), 0.7);
             return convertImages(
                 f, {.type = ImageType::jpeg, .suffix = "small", .maxSide = 2000, .quality = quality}, p);
         }});
    out.push_back({"half", "Half size", "square.split.2x2", [](const Urls& f, const Progress& p) {
                       return convertImages(f, {.suffix = "half", .scale = 0.5}, p);
                   }});
    out.push_back({"pdf", "PDF", "doc.richtext",
                   [](const Urls& f, const Progress& p) { return Urls{imagesToPDF(f, p)}; }});
}
