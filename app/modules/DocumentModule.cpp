/*
 * Document converter module entry: hands runDocumentAction to runMode together with
 * underGuiApplication.
 */
#include "ModuleEntry.h"
#include "RunMode.h"
#include "RunUnderGui.h"
#include "actions/documents/DocumentActions.h"

QUILLABY_MODULE_ENTRY int quillabyRun(int argc, char** argv) {
    runMode(argc, argv, runDocumentAction, underGuiApplication);
}
