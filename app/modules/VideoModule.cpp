/*
 * Hands the command line to runMode with the video actions.
 */
#include "ModuleEntry.h"
#include "RunMode.h"
#include "actions/video/VideoActions.h"

QUILLABY_MODULE_ENTRY int quillabyRun(int argc, char** argv) {
    runMode(argc, argv, runVideoAction);
}
