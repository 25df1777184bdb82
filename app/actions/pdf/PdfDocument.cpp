#include "PdfDocument.h"

#include "actions/ActionError.h"
#include "core/Files.h"

#include <mutex>
#include <poppler-page.h>
#include <qpdf/Buffer.hh>
#include <qpdf/ClosedFileInputSource.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <vector>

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

std::string written(QPDF& pdf) {
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    std::unique_ptr<Buffer> buffer(writer.getBuffer());
    const auto* data = reinterpret_cast<const char*>(buffer->getBuffer());
    return std::string(data, data + buffer->getSize());
}

// A copy qpdf rewrote, read back by poppler with a first page it can create; nothing otherwise.
// It stands in for the file where poppler creates no page or can't open the file at all.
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

// One walk from the catalogue's field list down the kids. Each kids list kept becomes the field's
// own, so a list that several fields shared is not cut for all of them.
bool unshareFields(QPDF& pdf) {
    auto form = pdf.getRoot().getKey("/AcroForm");
    if (!form.isDictionary()) return false;
    auto fields = form.getKey("/Fields");
    if (!fields.isArray()) return false;
    std::set<QPDFObjGen> reached;
    bool dropped = false;
    // Keeps the items of `kids` not reached before; the fields among them are walked next.
    const auto keepNew = [&](QPDFObjectHandle kids, std::vector<QPDFObjectHandle>& next) {
        auto kept = QPDFObjectHandle::newArray();
        for (auto& kid : kids.getArrayAsVector()) {
            if (kid.isIndirect() && !reached.insert(kid.getObjGen()).second) {
                dropped = true;
                continue;
            }
            kept.appendItem(kid);
            if (kid.isDictionary()) next.push_back(kid);
        }
        return kept;
    };
    std::vector<QPDFObjectHandle> pending;
    if (fields.isIndirect()) reached.insert(fields.getObjGen());
    auto roots = keepNew(fields, pending);
    while (!pending.empty()) {
        auto field = pending.back();
        pending.pop_back();
        auto kids = field.getKey("/Kids");
        if (!kids.isArray()) continue;
        if (kids.isIndirect() && !reached.insert(kids.getObjGen()).second) {
            field.removeKey("/Kids");
            dropped = true;
            continue;
        }
        auto kept = keepNew(kids, pending);
        if (kept.getArrayNItems() != kids.getArrayNItems() || kids.isIndirect())
            field.replaceKey("/Kids", kept);
    }
    if (dropped) form.replaceKey("/Fields", roots);
    return dropped;
}

std::optional<std::string> pagesRewritten(const fs::path& file) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(file.c_str());
        pdf.getAllPages(); // makes every page an object of its own
        unshareFields(pdf);
        return written(pdf);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> fieldsUnshared(const fs::path& file) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(file.c_str());
        if (!unshareFields(pdf)) return std::nullopt;
        return written(pdf);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::unique_ptr<poppler::document> openPDF(const fs::path& file) {
    quietPoppler();
    std::unique_ptr<poppler::document> doc;
    if (auto unshared = fieldsUnshared(file)) {
        poppler::byte_array bytes(unshared->begin(), unshared->end());
        doc.reset(poppler::document::load_from_data(&bytes));
    } else {
        doc.reset(poppler::document::load_from_file(file.string()));
    }
    if (!doc) {
        if (qpdfWantsPassword(file)) throw locked(file);
        // qpdf repairs some files poppler gives up on (a cross-reference table it can't find).
        if (auto rewritten = rewrittenPages(file)) return rewritten;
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
