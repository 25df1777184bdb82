/*
 * Sound converter module entry: hands runSoundAction to runMode.
 */
#include "ModuleEntry.h"
#include "RunMode.h"
#include "actions/sound/AudioActions.h"

QUILLABY_MODULE_ENTRY int quillabyRun(int argc, char** argv) {
    runMode(argc, argv, runSoundAction);
}
