#include "SoundTrackExport.h"

#include "actions/ActionError.h"

// Not yet connected: this is the one call into the shared video export routine (M4A preset),
// which is being written alongside. Until it is linked in, no exporter can be made for any file,
// which is that routine's own answer for a file it cannot export.
void exportSoundTrack(const std::filesystem::path&, const std::filesystem::path&) {
    throw ActionError("This file can't be exported");
}
