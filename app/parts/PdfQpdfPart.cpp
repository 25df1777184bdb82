// qpdf's work on PDFs: merging, and reading the files poppler can't read by itself.
#include "actions/pdf/PageContentLimit.h"
#include "actions/pdf/PdfDocument.h"
#include "actions/pdf/PdfParts.h"
#include "actions/pdf/PdfTools.h"
#include "core/BundlePart.h"

namespace fs = std::filesystem;

// Each function is declared with the part's export macro and a pdf_parts signature type, which the
// definition below has to match.
QUILLABY_PART_FUNCTION pdf_parts::WantsPassword quillabyQpdfWantsPassword;
QUILLABY_PART_FUNCTION pdf_parts::PdfCopy quillabyQpdfPagesRewritten;
QUILLABY_PART_FUNCTION pdf_parts::PdfCopy quillabyQpdfFieldsUnshared;
QUILLABY_PART_FUNCTION pdf_parts::PageOverLimit quillabyQpdfPageOverContentLimit;
QUILLABY_PART_FUNCTION pdf_parts::Merge quillabyMergePdfs;

// Every definition only passes its arguments to the PDF tools function for the same work and
// returns that result unchanged.
bool quillabyQpdfWantsPassword(const fs::path& file) {
    return qpdfWantsPassword(file);
}

std::optional<std::string> quillabyQpdfPagesRewritten(const fs::path& file) {
    return pagesRewritten(file);
}

std::optional<std::string> quillabyQpdfFieldsUnshared(const fs::path& file) {
    return fieldsUnshared(file);
}

// The limit goes through as given; the optional answer is exactly what pageOverContentLimit
// returns.
std::optional<int> quillabyQpdfPageOverContentLimit(const fs::path& file, std::uint64_t limit) {
    return pageOverContentLimit(file, limit);
}

// The progress callback is handed on to mergePDFs as it is.
fs::path quillabyMergePdfs(const Paths& files, const Progress& progress) {
    return mergePDFs(files, progress);
}
