#include "ModuleEntry.h"
#include "ReportForwarding.h"
#include "RunMode.h"
#include "actions/pdf/PdfActions.h"
#include "actions/pdf/PdfTools.h"
#include "core/DefaultsFile.h"

#include <cstdio>
#include <exception>

// PDFs to Word: poppler and the document writer (libzip, pugixml, QtCore), without the renderers,
// cairo or qpdf of the other PDF actions. qpdf is borrowed from the repair module for the files
// that need it.
QUILLABY_MODULE_ENTRY int quillabyRun(int argc, char** argv) {
    runMode(argc, argv, pdfWordActions);
}

// The same conversion for the PDF module, which lists it among the PDF actions.
QUILLABY_MODULE_ENTRY int quillabyPdfToWord(const char* input, char* result, std::size_t resultSize,
                                            char* message, std::size_t messageSize, ReportLineEntry report) {
    // This module's own settings reader: result folders follow the same settings as every action.
    static const bool settings = [] {
        Defaults::install(defaults_file::snapshot());
        return true;
    }();
    (void)settings;
    reportThrough(report);
    try {
        std::snprintf(result, resultSize, "%s", pdfToWord(input).c_str());
        return 0;
    } catch (const std::exception& e) {
        std::snprintf(message, messageSize, "%s", e.what());
        return 1;
    }
}
