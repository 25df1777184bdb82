#include "ModuleEntry.h"
#include "actions/pdf/PageContentLimit.h"
#include "actions/pdf/PdfDocument.h"

#include <optional>
#include <string>

// qpdf's reading of PDFs, lent to the text module (see PdfRepairThroughModule.cpp), which loads no
// qpdf of its own: for a file poppler can't open or whose first page it can't create, and for a
// file that may have a form.
namespace {
int handOver(const std::optional<std::string>& copy, PdfBytesEntry take, void* context) {
    if (!copy) return 1;
    take(copy->data(), copy->size(), context);
    return 0;
}
} // namespace

QUILLABY_MODULE_ENTRY int quillabyPdfWantsPassword(const char* file) {
    return qpdfWantsPassword(file) ? 1 : 0;
}

QUILLABY_MODULE_ENTRY int quillabyPdfPagesRewritten(const char* file, PdfBytesEntry take, void* context) {
    return handOver(pagesRewritten(file), take, context);
}

QUILLABY_MODULE_ENTRY int quillabyPdfFieldsUnshared(const char* file, PdfBytesEntry take, void* context) {
    return handOver(fieldsUnshared(file), take, context);
}

QUILLABY_MODULE_ENTRY int quillabyPdfPageOverContentLimit(const char* file, unsigned long long limit) {
    return pageOverContentLimit(file, limit).value_or(0);
}
