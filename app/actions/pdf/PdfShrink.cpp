#include "DrawnImageSizes.h"
#include "ImageRecompression.h"
#include "PdfDocument.h"
#include "PdfTools.h"
#include "core/WorkReport.h"

#include "actions/ActionError.h"
#include "actions/OutputUrl.h"
#include "core/Files.h"

#include <qpdf/QPDFWriter.hh>
#include <set>

namespace fs = std::filesystem;

namespace {
void recompressImages(QPDF& pdf) {
    const auto images = drawnImageSizes(pdf);
    // An image that also serves as another's soft mask must keep its exact samples and size.
    std::set<QPDFObjGen> masks;
    for (auto& [id, drawn] : images) {
        auto mask = pdf.getObjectByObjGen(id).getDict().getKey("/SMask");
        if (mask.isStream()) masks.insert(mask.getObjGen());
    }
    for (auto& [id, drawn] : images)
        if (!masks.count(id)) {
            recompressImage(pdf.getObjectByObjGen(id), drawn);
            work_report::alive();
        }
}

std::uintmax_t sizeOrZero(const fs::path& file) {
    std::error_code error;
    auto size = fs::file_size(file, error);
    return error ? 0 : size;
}

// The rewritten copy counts only when a reader opens it and finds every page of the input: qpdf
// writes what it could repair of a damaged file, which need not be a document at all.
bool opensWithPages(const fs::path& copy, int pages) {
    try {
        auto doc = openPDF(copy);
        return doc->pages() == pages;
    } catch (const ActionError&) {
        return false;
    }
}
} // namespace

fs::path shrinkPDF(const fs::path& file) {
    const int pages = openPDF(file)->pages();
    // A copy of nothing is no smaller document: readers show a file without pages as broken.
    if (pages < 1) throw ActionError("That PDF has no pages");
    std::unique_ptr<QPDF> pdf;
    try {
        pdf = openQPDF(file);
    } catch (const ActionError&) {
        // The file opened for reading above; only the rewriting library refuses it.
        throw ActionError("Couldn't save the PDF");
    }
    const fs::path destination = outputURL(file, "small", "pdf");
    try {
        // Readers built on poppler never finish a form whose fields repeat; the copy has each once.
        unshareFields(*pdf);
        recompressImages(*pdf);
        files::writeNew(destination, [&](const fs::path& temporary) {
            QPDFWriter writer(*pdf, temporary.c_str());
            writer.setObjectStreamMode(qpdf_o_generate);
            writer.setCompressStreams(true);
            writer.write();
            if (!opensWithPages(temporary, pages)) throw ActionError("Couldn't save the PDF");
        });
    } catch (const std::exception&) {
        throw ActionError("Couldn't save the PDF");
    }

    const std::uintmax_t before = sizeOrZero(file);
    std::error_code error;
    const std::uintmax_t after = fs::file_size(destination, error);
    if (!error && before >= 1 && after >= before) {
        fs::remove(destination, error);
        throw ActionError("This PDF is already as small as it gets");
    }
    return destination;
}
