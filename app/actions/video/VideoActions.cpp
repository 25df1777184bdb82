#include "VideoActions.h"

#include "CropVideo.h"
#include "ShrinkVideo.h"
#include "VideoToGif.h"
#include "actions/Catalogue.h"
#include "actions/sound/SoundAction.h"

namespace fs = std::filesystem;

namespace {
FileAction cropAction(std::string id, std::string title, std::string symbol, double w, double h) {
    return {std::move(id), std::move(title), std::move(symbol),
            [w, h](const Urls& files, const Progress& progress) {
                return each(files, progress, [w, h](const fs::path& file, const Progress& p) {
                    return cropVideo(file, w, h, p);
                });
            }};
}
} // namespace

void videoActions(const Urls&, std::vector<FileAction>& out) {
    out.push_back(cropAction("9x16", "9:16", "rectangle.portrait", 9, 16));
    out.push_back(cropAction("4x5", "4:5", "rectangle.portrait.fill", 4, 5));
    out.push_back(cropAction("1x1", "1:1", "square", 1, 1));
    out.push_back({"shrink", "Shrink", "arrow.down.right.and.arrow.up.left",
                   [](const Urls& f, const Progress& p) { return each(f, p, shrinkVideo); }});
    out.push_back({"gif", "GIF", "sparkles.rectangle.stack",
                   [](const Urls& f, const Progress& p) { return each(f, p, videoToGIF); }});
    out.push_back(soundAction(SoundFormat::mp3, "waveform"));
    out.push_back(soundAction(SoundFormat::wav, "waveform.path"));
}
