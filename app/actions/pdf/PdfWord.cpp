#include "PdfRichText.h"
#include "PdfTools.h"

#include "actions/OutputUrl.h"
#include "core/Files.h"

namespace fs = std::filesystem;

fs::path pdfToWord(const fs::path& file) {
    const RichText text = pdfRichText(file);
    const fs::path destination = outputURL(file, "", "docx");
    files::writeNew(destination, [&](const fs::path& temporary) { writeDocx(text, temporary); });
    return destination;
}
