#pragma once
#include <filesystem>

// Writes the sound track of a media file as an M4A (AAC in an MPEG-4 audio file, laid out for
// streaming) with the shared video export routine: no video composition, no progress reports.
// Throws that routine's errors: "This file can't be exported" when no exporter can be made for
// the file; after a failed export the partial M4A is removed and the exporter's description, or
// "The export failed", is thrown.
void exportSoundTrack(const std::filesystem::path& input, const std::filesystem::path& m4a);
