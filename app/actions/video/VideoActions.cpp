#include "VideoActions.h"

#include "CropVideo.h"
#include "ShrinkVideo.h"
#include "VideoToGif.h"
#include "actions/EachFile.h"
#include "actions/sound/SoundAction.h"

namespace fs = std::filesystem;

namespace {
Paths crop(const Paths& files, double w, double h, const Progress& progress) {
    return each(files, progress,
                [w, h](const fs::path& file, const Progress& p) { return cropVideo(file, w, h, p); });
}
} // namespace

Paths runVideoAction(const std::string& id, const Paths& files, const Progress& progress) {
    if (id == "9x16") return crop(files, 9, 16, progress);
    if (id == "4x5") return crop(files, 4, 5, progress);
    if (id == "1x1") return crop(files, 1, 1, progress);
    if (id == "shrink") return each(files, progress, shrinkVideo);
    if (id == "gif") return each(files, progress, videoToGIF);
    if (id == "mp3") return convertEachSound(files, SoundFormat::mp3, progress);
    if (id == "wav") return convertEachSound(files, SoundFormat::wav, progress);
    noSuchConversion(id);
}
