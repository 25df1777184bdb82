#include "PdfDocument.h"
#include "PdfTools.h"

#include "actions/ActionError.h"
#include "actions/OutputPath.h"
#include "core/Files.h"

#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace fs = std::filesystem;

namespace {
// Above this many inputs the sources are read without holding a descriptor each, so a large merge
// cannot run out of them; below it they stay open, which is faster.
constexpr size_t openFilesLimit = 100;

// Appends a copy of `page` (resources, annotations and inherited attributes with it) and gives
// its form fields their own copies in the merged document. False when the page cannot be copied;
// the merged document is then as it was.
bool appendPage(QPDF& merged, QPDFAcroFormDocumentHelper& mergedForms, QPDFPageObjectHelper& page,
                QPDFAcroFormDocumentHelper& sourceForms) {
    QPDFPageDocumentHelper pages(merged);
    try {
        pages.addPage(page, false);
    } catch (const std::exception&) {
        return false;
    }
    if (!sourceForms.hasAcroForm()) return true;
    QPDFObjectHandle added = merged.getAllPages().back();
    try {
        mergedForms.fixCopiedAnnotations(added, page.getObjectHandle(), sourceForms);
    } catch (const std::exception&) {
        pages.removePage(QPDFPageObjectHelper(added));
        return false;
    }
    return true;
}
} // namespace

fs::path mergePDFs(const Paths& inputs, const Progress& progress) {
    if (inputs.empty()) throw ActionError("Couldn't save the merged PDF");
    QPDF merged;
    merged.emptyPDF();
    merged.setSuppressWarnings(true);
    // The copies read their stream data from the sources when the result is written.
    std::vector<std::unique_ptr<QPDF>> sources;
    QPDFAcroFormDocumentHelper mergedForms(merged);
    PDFVersion version(1, 3);
    size_t copied = 0;
    const size_t n = inputs.size();
    for (size_t i = 0; i < n; ++i) {
        // qpdf tells a locked file from a damaged one itself: each input is opened once.
        auto source = openQPDF(inputs[i], n <= openFilesLimit);
        std::vector<QPDFPageObjectHelper> pages;
        try {
            pages = QPDFPageDocumentHelper(*source).getAllPages();
            version.updateIfGreater(source->getVersionAsPDFVersion());
        } catch (const std::exception&) {
            // A page tree that cannot be read gives no page to copy.
        }
        QPDFAcroFormDocumentHelper sourceForms(*source);
        for (auto& page : pages)
            if (appendPage(merged, mergedForms, page, sourceForms)) ++copied;
        sources.push_back(std::move(source));
        if (progress) progress(double(i + 1) / double(n));
    }
    // A document without pages is no result.
    if (copied == 0) throw ActionError("Couldn't save the merged PDF");

    const fs::path destination = outputPath(inputs.front(), "merged", "pdf");
    try {
        files::writeNew(destination, [&](const fs::path& temporary) {
            QPDFWriter writer(merged, temporary.c_str());
            writer.setMinimumPDFVersion(version);
            writer.write();
        });
    } catch (const std::exception&) {
        throw ActionError("Couldn't save the merged PDF");
    }
    return destination;
}
