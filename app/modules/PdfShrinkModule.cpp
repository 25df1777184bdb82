#include "ModuleEntry.h"
#include "ReportForwarding.h"
#include "actions/pdf/PdfTools.h"
#include "core/DefaultsFile.h"

#include <cstdio>
#include <exception>

// Shrinking a PDF recompresses its images with libvips, which the other PDF actions don't need: it
// lives in a module of its own that the PDF module loads only for it.
QUILLABY_MODULE_ENTRY int quillabyShrinkPdf(const char* input, char* result, std::size_t resultSize,
                                            char* message, std::size_t messageSize, ReportLineEntry report) {
    // This module's own settings reader: result folders follow the same settings as every action.
    static const bool settings = [] {
        Defaults::install(defaults_file::snapshot());
        return true;
    }();
    (void)settings;
    reportThrough(report);
    try {
        std::snprintf(result, resultSize, "%s", shrinkPDF(input).c_str());
        return 0;
    } catch (const std::exception& e) {
        std::snprintf(message, messageSize, "%s", e.what());
        return 1;
    }
}
