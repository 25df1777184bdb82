#include "DrawnImageSizes.h"
#include "ImageRecompression.h"
#include "PagesRedrawn.h"
#include "PdfDocument.h"
#include "PdfTools.h"
#include "core/Uuid.h"
#include "core/WorkReport.h"

#include "actions/ActionError.h"
#include "actions/OutputPath.h"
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

// Rewrites the document smaller at `destination`; throws when qpdf can't, or when the copy does
// not open with every page. A copy made from poppler's drawing is encrypted again when the input
// restricted what readers may do, with the same restrictions: it opens without a password, and
// no one knows the password that lifts them.
void writeSmaller(QPDF& pdf, const fs::path& destination, int pages,
                  const std::optional<Permissions>& restrictions = std::nullopt) {
    // Readers built on poppler never finish a form whose fields repeat; the copy has each once.
    unshareFields(pdf);
    recompressImages(pdf);
    files::writeNew(destination, [&](const fs::path& temporary) {
        QPDFWriter writer(pdf, temporary.c_str());
        writer.setObjectStreamMode(qpdf_o_generate);
        writer.setCompressStreams(true);
        if (restrictions) {
            const Permissions& p = *restrictions;
            writer.setR6EncryptionParameters("", Uuid::random().string().c_str(), p.extractForAccessibility,
                                             p.copy, p.assemble, p.addNotes, p.fillForms, p.modify,
                                             p.printHighResolution ? qpdf_r3p_full
                                             : p.print             ? qpdf_r3p_low
                                                                   : qpdf_r3p_none,
                                             true);
        }
        writer.write();
        if (!opensWithPages(temporary, pages)) throw ActionError("Couldn't save the PDF");
    });
}
} // namespace

fs::path shrinkPDF(const fs::path& file) {
    const int pages = openPDF(file)->pages();
    // A copy of nothing is no smaller document: readers show a file without pages as broken.
    if (pages < 1) throw ActionError("That PDF has no pages");
    const fs::path destination = outputPath(file, "small", "pdf");
    bool written = false;
    try {
        auto pdf = openQPDF(file);
        writeSmaller(*pdf, destination, pages);
        written = true;
    } catch (const std::exception&) {
        // qpdf can't read, decrypt or rewrite a file that poppler opened above.
    }
    if (!written) {
        // Poppler's drawing of the pages is then the document to make smaller.
        const auto redrawn = pagesRedrawn(file);
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        try {
            if (!redrawn) throw ActionError("nothing drawn");
            pdf.processMemoryFile(files::name(file).c_str(), redrawn->bytes.data(), redrawn->bytes.size());
        } catch (const std::exception&) {
            throw ActionError("Couldn't read " + files::name(file));
        }
        try {
            const Permissions& p = redrawn->permissions;
            writeSmaller(pdf, destination, pages, p.all() ? std::nullopt : std::optional(p));
        } catch (const std::exception&) {
            throw ActionError("Couldn't save the PDF");
        }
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
