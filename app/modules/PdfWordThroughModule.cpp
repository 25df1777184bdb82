// The PDF module's Word conversion: the Word module's, loaded only for it, so that the other PDF
// actions never load the document writer (libzip, pugixml, QtCore). Linked into the PDF module in
// place of the converter's own definition of this function.
#include "LentFileConversion.h"
#include "actions/pdf/PdfTools.h"
#include "core/Files.h"

std::filesystem::path pdfToWord(const std::filesystem::path& file) {
    return borrowFileConversion("pdfword", pdfToWordEntryName, file, "Couldn't open " + files::name(file));
}
