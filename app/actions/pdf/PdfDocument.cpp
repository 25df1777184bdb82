#include "PdfDocument.h"

#include "actions/ActionError.h"
#include "core/Files.h"

#include <mutex>
#include <poppler-page.h>
#include <qpdf/Buffer.hh>
#include <qpdf/ClosedFileInputSource.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>

namespace fs = std::filesystem;

namespace {
// Poppler reports every repair and bad password on standard error; the messages of the actions
// say what matters, and --run keeps its output to the result lines.
void quietPoppler() {
    static std::once_flag once;
    std::call_once(once,
                   [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

ActionError locked(const fs::path& file) {
    return ActionError(files::name(file) + " is password-protected");
}
ActionError unreadable(const fs::path& file) {
    return ActionError("Couldn't open " + files::name(file));
}

// qpdf tells a missing password apart from damage reliably; poppler gives no document for either
// when it cannot decrypt at all.
bool qpdfWantsPassword(const fs::path& file) {
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    try {
        pdf.processFile(file.c_str());
    } catch (const QPDFExc& e) {
        return e.getErrorCode() == qpdf_e_password;
    } catch (const std::exception&) {
    }
    return false;
}
// A copy qpdf rewrote, read back by poppler with a first page it can create; nothing otherwise.
std::unique_ptr<poppler::document> rewrittenPages(const fs::path& file) {
    const auto rewritten = pagesRewritten(file);
    if (!rewritten) return nullptr;
    poppler::byte_array bytes(rewritten->begin(), rewritten->end());
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_data(&bytes));
    if (!doc || doc->is_locked() || doc->pages() < 1) return nullptr;
    if (!std::unique_ptr<poppler::page>(doc->create_page(0))) return nullptr;
    return doc;
}
} // namespace

std::optional<std::string> pagesRewritten(const fs::path& file) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(file.c_str());
        pdf.getAllPages(); // makes every page an object of its own
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        std::unique_ptr<Buffer> buffer(writer.getBuffer());
        const auto* data = reinterpret_cast<const char*>(buffer->getBuffer());
        return std::string(data, data + buffer->getSize());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::unique_ptr<poppler::document> openPDF(const fs::path& file) {
    quietPoppler();
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file.string()));
    if (!doc) {
        if (qpdfWantsPassword(file)) throw locked(file);
        throw unreadable(file);
    }
    // Nothing else may be asked of a locked document: poppler answers its page count by crashing.
    if (doc->is_locked()) throw locked(file);
    if (doc->pages() >= 1 && !std::unique_ptr<poppler::page>(doc->create_page(0)))
        if (auto rewritten = rewrittenPages(file)) return rewritten;
    return doc;
}

std::unique_ptr<QPDF> openQPDF(const fs::path& file, bool keepFileOpen) {
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    try {
        if (keepFileOpen)
            pdf->processFile(file.c_str());
        else
            pdf->processInputSource(std::make_shared<ClosedFileInputSource>(file.c_str()));
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password) throw locked(file);
        throw unreadable(file);
    } catch (const std::exception&) {
        throw unreadable(file);
    }
    return pdf;
}
