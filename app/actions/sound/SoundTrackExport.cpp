#include "SoundTrackExport.h"

#include "actions/ActionError.h"
#include "actions/video/Export.h"

void exportSoundTrack(const std::filesystem::path& input, const std::filesystem::path& m4a) {
    std::optional<MediaAsset> asset;
    try {
        asset = MediaAsset::open(input);
    } catch (const std::exception&) {
        // A file the media layer cannot open gets no exporter at all.
        throw ActionError("This file can't be exported");
    }
    exportAsset(*asset, ExportPreset::appleM4A, std::nullopt, m4a, ExportFileType::appleM4A, {});
}
