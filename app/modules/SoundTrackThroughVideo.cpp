// The sound module's sound-track reading: the video module's, loaded only for a file the converter
// can't read, so that converting sound files never loads the media libraries. Linked into the sound
// module in place of the media layer's own definitions of these two functions.
#include "ModuleEntry.h"
#include "ModuleLoader.h"
#include "ReportForwarding.h"
#include "actions/ActionError.h"
#include "actions/sound/SoundTrack.h"
#include "actions/sound/SoundTrackExport.h"

bool hasSoundTrack(const std::filesystem::path& input) {
    auto entry = reinterpret_cast<HasSoundTrackEntry>(moduleEntry("video", hasSoundTrackEntryName));
    return entry && entry(input.c_str()) == 1;
}

void exportSoundTrack(const std::filesystem::path& input, const std::filesystem::path& m4a) {
    auto entry = reinterpret_cast<ExportSoundTrackEntry>(moduleEntry("video", exportSoundTrackEntryName));
    if (!entry) throw ActionError("This file can't be exported");
    char message[1024] = "";
    if (entry(input.c_str(), m4a.c_str(), message, sizeof message, forwardReport) != 0)
        throw ActionError(message);
}
