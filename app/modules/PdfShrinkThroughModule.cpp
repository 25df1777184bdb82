// The PDF module's shrink: the shrink module's, loaded only when a PDF is shrunk, so that the other
// PDF actions never load libvips. Linked into the PDF module in place of the converter's own
// definition of this function.
#include "LentFileConversion.h"
#include "actions/pdf/PdfTools.h"
#include "core/Files.h"

std::filesystem::path shrinkPDF(const std::filesystem::path& file) {
    return borrowFileConversion("pdfshrink", shrinkPdfEntryName, file,
                                "Couldn't shrink " + files::name(file));
}
