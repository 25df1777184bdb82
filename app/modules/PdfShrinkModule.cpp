#include "LentFileConversion.h"
#include "actions/pdf/PdfTools.h"

// Shrinking a PDF recompresses its images with libvips, which the other PDF actions don't need: it
// lives in a module of its own that the PDF module loads only for it.
QUILLABY_MODULE_ENTRY int quillabyShrinkPdf(const char* input, char* result, std::size_t resultSize,
                                            char* message, std::size_t messageSize, ReportLineEntry report) {
    return lendFileConversion(shrinkPDF, input, result, resultSize, message, messageSize, report);
}
