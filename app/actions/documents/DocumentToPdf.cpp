#include "DocumentConversion.h"

#include "Paper.h"
#include "PdfPrinter.h"
#include "actions/ActionError.h"
#include "actions/OutputPath.h"
#include "core/Files.h"

#include <QThread>
#include <exception>
#include <memory>

namespace fs = std::filesystem;

namespace {
fs::path makePdf(const fs::path& file) {
    auto doc = readDocument(file);
    const fs::path result = outputPath(file, "", "pdf");
    const QString title = QString::fromStdString(file.stem().string());
    files::writeNew(result, [&](const fs::path& temporary) {
        std::error_code ec;
        if (!printToPdf(*doc, temporary, defaultPaper(), 64, title) || fs::file_size(temporary, ec) == 0 ||
            ec)
            throw ActionError("Couldn't make the PDF");
    });
    return result;
}
} // namespace

fs::path documentToPDF(const fs::path& file) {
    // Qt's text layout is safe off the main thread (its documents are reentrant, and painting on
    // a PDF writer and rendering fonts are supported in other threads), but it starts timers for
    // its background layout, and timers need a thread that Qt started. So the work runs on one
    // while the calling worker waits; the main thread is never involved.
    fs::path result;
    std::exception_ptr error;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            result = makePdf(file);
        } catch (...) {
            error = std::current_exception();
        }
    }));
    thread->start();
    thread->wait();
    if (error) std::rethrow_exception(error);
    return result;
}
