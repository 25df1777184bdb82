// PDFs to Word: their text with its sizes and styles through the document writer (libzip, pugixml,
// QtCore).
#include "actions/pdf/PdfParts.h"
#include "actions/pdf/PdfTools.h"
#include "core/BundlePart.h"

QUILLABY_PART_FUNCTION pdf_parts::FileConversion quillabyPdfToWord;

std::filesystem::path quillabyPdfToWord(const std::filesystem::path& file) {
    return pdfToWord(file);
}
