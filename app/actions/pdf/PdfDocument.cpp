#include "PdfDocument.h"

#include "PageContentLimit.h"
#include "PdfFormHint.h"
#include "PdfParts.h"
#include "PdfUnpackHint.h"
#include "actions/ActionError.h"
#include "core/Files.h"

#include <mutex>
#include <poppler-page.h>

namespace fs = std::filesystem;

namespace {
// Poppler reports every repair and bad password on standard error; the messages of the actions
// say what matters, and --run keeps its output to the result lines.
void quietPoppler() {
    static std::once_flag once;
    std::call_once(once,
                   [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

// A copy qpdf rewrote, read back by poppler with a first page it can create; nothing otherwise.
// It stands in for the file where poppler creates no page or can't open the file at all.
std::unique_ptr<poppler::document> rewrittenPages(const fs::path& file) {
    const auto rewritten = pdf_parts::pagesRewritten(file);
    if (!rewritten) return nullptr;
    poppler::byte_array bytes(rewritten->begin(), rewritten->end());
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_data(&bytes));
    if (!doc || doc->is_locked() || doc->pages() < 1) return nullptr;
    if (!std::unique_ptr<poppler::page>(doc->create_page(0))) return nullptr;
    return doc;
}
} // namespace

std::optional<std::string> copyWithFieldsOnce(const fs::path& file) {
    // Only a file that may have a form asks qpdf, so that reading most files never loads it.
    return mayHaveForm(file) ? pdf_parts::fieldsUnshared(file) : std::nullopt;
}

std::unique_ptr<poppler::document> openPDF(const fs::path& file) {
    quietPoppler();
    std::unique_ptr<poppler::document> doc;
    if (auto unshared = copyWithFieldsOnce(file)) {
        poppler::byte_array bytes(unshared->begin(), unshared->end());
        doc.reset(poppler::document::load_from_data(&bytes));
    } else {
        doc.reset(poppler::document::load_from_file(file.string()));
    }
    if (!doc) {
        if (pdf_parts::wantsPassword(file)) throw pdfLocked(file);
        // qpdf repairs some files poppler gives up on (a cross-reference table it can't find).
        if (auto rewritten = rewrittenPages(file)) return rewritten;
        throw pdfUnreadable(file);
    }
    // Nothing else may be asked of a locked document: poppler answers its page count by crashing.
    if (doc->is_locked()) throw pdfLocked(file);
    if (doc->pages() >= 1 && !std::unique_ptr<poppler::page>(doc->create_page(0)))
        if (auto rewritten = rewrittenPages(file)) return rewritten;
    return doc;
}

void refuseOversizedPages(const fs::path& file) {
    // Only a file whose bytes leave it open asks qpdf, so that reading most files never loads it.
    if (!mayUnpackTooFar(file, pageContentLimit)) return;
    if (auto page = pdf_parts::pageOverContentLimit(file, pageContentLimit))
        throw ActionError("Page " + std::to_string(*page) + " of " + files::name(file) +
                          " is too large to read");
}
