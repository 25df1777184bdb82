#include "ModuleEntry.h"
#include "RunMode.h"
#include "actions/pdf/PdfActions.h"

// `--run text` on PDFs: poppler and the C++ runtime only. The entry sends every other PDF action to
// the PDF module.
QUILLABY_MODULE_ENTRY int quillabyRun(int argc, char** argv) {
    runMode(argc, argv, runPdfTextAction);
}
