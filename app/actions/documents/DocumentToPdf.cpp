#include "DocumentConversion.h"

#include "Paper.h"
#include "actions/ActionError.h"
#include "actions/OutputUrl.h"
#include "core/Files.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPdfWriter>

namespace fs = std::filesystem;

namespace {

constexpr double margin = 64; // points, on all four sides

// Prints the document into a new PDF at `destination`, page after page. Returns false when the
// PDF writer fails.
bool printDocument(QTextDocument& doc, const fs::path& destination, const QString& title) {
    QPdfWriter writer(QString::fromStdString(destination.string()));
    writer.setCreator(QStringLiteral("Quillaby"));
    writer.setTitle(title);
    if (!writer.setPageLayout(QPageLayout(defaultPaper(), QPageLayout::Portrait,
                                          QMarginsF(margin, margin, margin, margin), QPageLayout::Point)))
        return false;

    // Lay the text out for the writer itself, at the page width less the margins, with no inset of
    // its own, so it starts exactly at the margins and pages break where the writer's pages do.
    doc.setDocumentMargin(0);
    doc.documentLayout()->setPaintDevice(&writer);
    const QSizeF page = writer.pageLayout().paintRectPixels(writer.resolution()).size();
    doc.setPageSize(page);

    // Black text on white paper whatever the desktop's theme: the layout's colours come from this
    // palette, never from the application's.
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = QPalette(Qt::black, Qt::white);
    context.palette.setColor(QPalette::Text, Qt::black);
    context.palette.setColor(QPalette::Base, Qt::white);

    QPainter painter;
    if (!painter.begin(&writer)) return false;
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !writer.newPage()) return false;
        painter.save();
        const QRectF visible(QPointF(0, i * page.height()), page);
        painter.translate(0, -visible.top());
        painter.setClipRect(visible);
        context.clip = visible;
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end();
}
} // namespace

fs::path documentToPDF(const fs::path& file) {
    auto doc = readDocument(file);
    const fs::path result = outputURL(file, "", "pdf");
    const QString title = QString::fromStdString(file.stem().string());
    files::writeNew(result, [&](const fs::path& temporary) {
        std::error_code ec;
        if (!printDocument(*doc, temporary, title) || fs::file_size(temporary, ec) == 0 || ec)
            throw ActionError("Couldn't make the PDF");
    });
    return result;
}
