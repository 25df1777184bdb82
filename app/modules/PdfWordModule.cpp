#include "LentFileConversion.h"
#include "RunMode.h"
#include "actions/pdf/PdfActions.h"
#include "actions/pdf/PdfTools.h"

// PDFs to Word: poppler and the document writer (libzip, pugixml, QtCore), without the renderers,
// cairo or qpdf of the other PDF actions. qpdf is borrowed from the repair module for the files
// that need it.
QUILLABY_MODULE_ENTRY int quillabyRun(int argc, char** argv) {
    runMode(argc, argv, runPdfWordAction);
}

// The same conversion for the PDF module, which lists it among the PDF actions.
QUILLABY_MODULE_ENTRY int quillabyPdfToWord(const char* input, char* result, std::size_t resultSize,
                                            char* message, std::size_t messageSize, ReportLineEntry report) {
    return lendFileConversion(pdfToWord, input, result, resultSize, message, messageSize, report);
}
