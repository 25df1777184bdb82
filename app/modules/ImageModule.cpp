/*
 * Image converter module entry: hands runImageAction to runMode.
 */
#include "ModuleEntry.h"
#include "RunMode.h"
#include "actions/images/ImageActions.h"

QUILLABY_MODULE_ENTRY int quillabyRun(int argc, char** argv) {
    runMode(argc, argv, runImageAction);
}
