// The qpdf side of opening PDFs. The PDF module reaches these through qpdf's part (PdfParts.h), so
// that reading the text of most files loads no qpdf.
#include "PdfDocument.h"

#include <qpdf/Buffer.hh>
#include <qpdf/ClosedFileInputSource.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::string written(QPDF& pdf) {
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    std::unique_ptr<Buffer> buffer(writer.getBuffer());
    const auto* data = reinterpret_cast<const char*>(buffer->getBuffer());
    return std::string(data, data + buffer->getSize());
}
} // namespace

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

std::unique_ptr<QPDF> openQPDF(const fs::path& file, bool keepFileOpen) {
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    try {
        if (keepFileOpen)
            pdf->processFile(file.c_str());
        else
            pdf->processInputSource(std::make_shared<ClosedFileInputSource>(file.c_str()));
    } catch (const QPDFExc& e) {
        if (e.getErrorCode() == qpdf_e_password) throw pdfLocked(file);
        throw pdfUnreadable(file);
    } catch (const std::exception&) {
        throw pdfUnreadable(file);
    }
    return pdf;
}
