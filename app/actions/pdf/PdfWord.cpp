#include "PdfRichText.h"
#include "PdfTools.h"

#include "actions/OutputPath.h"

namespace fs = std::filesystem;

fs::path pdfToWord(const fs::path& file) {
    const RichText text = pdfRichText(file);
    const fs::path destination = outputPath(file, "", "docx");
    // The writer never replaces a file and leaves nothing behind when it fails.
    writeDocx(text, destination);
    return destination;
}
