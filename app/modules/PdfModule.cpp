/*
 * PDF converter module entry: hands runPdfAction to runMode.
 */
#include "ModuleEntry.h"
#include "RunMode.h"
#include "actions/pdf/PdfActions.h"

QUILLABY_MODULE_ENTRY int quillabyRun(int argc, char** argv) {
    runMode(argc, argv, runPdfAction);
}
