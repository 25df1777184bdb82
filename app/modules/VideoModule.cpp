#include "ModuleEntry.h"
#include "ReportForwarding.h"
#include "RunMode.h"
#include "actions/sound/SoundTrack.h"
#include "actions/sound/SoundTrackExport.h"
#include "actions/video/VideoActions.h"

#include <cstdio>
#include <exception>

QUILLABY_MODULE_ENTRY int quillabyRun(int argc, char** argv) {
    runMode(argc, argv, runVideoAction);
}

// The media layer's sound-track reading, for the sound module's rare files its converter can't read.
QUILLABY_MODULE_ENTRY int quillabyHasSoundTrack(const char* input) {
    return hasSoundTrack(input) ? 1 : 0;
}

QUILLABY_MODULE_ENTRY int quillabyExportSoundTrack(const char* input, const char* m4a, char* message,
                                                   std::size_t size, ReportLineEntry report) {
    reportThrough(report);
    try {
        exportSoundTrack(input, m4a);
        return 0;
    } catch (const std::exception& e) {
        std::snprintf(message, size, "%s", e.what());
        return 1;
    }
}
