#include "PdfPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>

namespace {

// Half a device pixel (at the writer's 1200 dots per inch): invisible, but it keeps what ends
// exactly at a page edge off the neighbouring page.
constexpr double edge = 0.5;

// Draws a laid-out document one page at a time, pages in order.
class PageDrawer {
public:
    PageDrawer(QTextDocument& doc, QPainter& painter)
        : layout_(doc.documentLayout()), painter_(painter), next_(doc.rootFrame()->begin()) {
        // The layout takes its default colours from this palette, never from the application's.
        context_.palette = QPalette(Qt::black, Qt::white);
        context_.palette.setColor(QPalette::Text, Qt::black);
        context_.palette.setColor(QPalette::Base, Qt::white);
    }

    void draw(const QRectF& page) {
        painter_.save();
        painter_.translate(0, -page.top());
        painter_.setClipRect(page);
        while (!next_.atEnd() && rectOf(next_).bottom() <= page.top())
            ++next_;
        double from = page.top();
        if (!next_.atEnd() && next_.currentBlock().isValid() && rectOf(next_).top() < page.top()) {
            drawRunOver(next_.currentBlock(), page);
            from = rectOf(next_).bottom();
        }
        if (from + edge < page.bottom() - edge) {
            context_.clip = QRectF(page.left(), from + edge, page.width(), page.bottom() - from - 2 * edge);
            layout_->draw(&painter_, context_);
        }
        painter_.restore();
    }

private:
    QRectF rectOf(const QTextFrame::iterator& it) const {
        if (QTextFrame* frame = it.currentFrame()) return layout_->frameBoundingRect(frame);
        return layout_->blockBoundingRect(it.currentBlock());
    }

    // Asked to draw an area, Qt's layout also draws the last line of a block just above it:
    // clipped away on paper, but still in the PDF's text, where search and copy would find that
    // line twice. So a paragraph running over from the previous page is drawn here, only the lines
    // that start on this page, and the layout draws from below it.
    void drawRunOver(const QTextBlock& block, const QRectF& page) {
        QTextLayout* text = block.layout();
        const QPointF origin = text->position();
        const QTextBlockFormat format = block.blockFormat();
        if (format.hasProperty(QTextFormat::BackgroundBrush))
            painter_.fillRect(layout_->blockBoundingRect(block) & page, format.background());
        painter_.setPen(context_.palette.color(QPalette::Text));
        int first = 0, last = text->lineCount();
        while (first < last) { // the first line that starts on this page
            const int mid = (first + last) / 2;
            if (origin.y() + text->lineAt(mid).y() + edge < page.top())
                first = mid + 1;
            else
                last = mid;
        }
        for (int i = first; i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            if (origin.y() + line.y() >= page.bottom() - edge) break;
            line.draw(&painter_, origin);
        }
    }

    QAbstractTextDocumentLayout* layout_;
    QPainter& painter_;
    QTextFrame::iterator next_; // the first part of the document not yet wholly drawn
    QAbstractTextDocumentLayout::PaintContext context_;
};
// Qt lays a document out on the writer's pixels and scales the lengths it reads in pixels of 1/96
// inch to them, all but a paragraph's left and right margins and first-line indent: at 1200 dots
// per inch those would shrink to a twelfth (an indented quotation barely moved, a label that
// hangs before its text overlapping it). They are scaled to the writer once, before layout.
void scaleParagraphIndents(QTextDocument& doc, double scale) {
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat f = block.blockFormat();
        if (f.leftMargin() == 0 && f.rightMargin() == 0 && f.textIndent() == 0) continue;
        f.setLeftMargin(f.leftMargin() * scale);
        f.setRightMargin(f.rightMargin() * scale);
        f.setTextIndent(f.textIndent() * scale);
        cursor.setPosition(block.position());
        cursor.setBlockFormat(f);
    }
    cursor.endEditBlock();
}
} // namespace

bool printToPdf(QTextDocument& doc, const std::filesystem::path& destination, const QPageSize& paper,
                double marginPoints, const QString& title) {
    QPdfWriter writer(QString::fromStdString(destination.string()));
    writer.setCreator(QStringLiteral("Quillaby"));
    writer.setTitle(title);
    const QMarginsF margins(marginPoints, marginPoints, marginPoints, marginPoints);
    if (!writer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait, margins, QPageLayout::Point)))
        return false;

    // Laid out for the writer itself, with no inset of its own, the text starts exactly at the
    // margins and its pages break where the writer's do.
    doc.setDocumentMargin(0);
    scaleParagraphIndents(doc, writer.resolution() / 96.0);
    doc.documentLayout()->setPaintDevice(&writer);
    const QSizeF page = writer.pageLayout().paintRectPixels(writer.resolution()).size();
    doc.setPageSize(page);

    QPainter painter;
    if (!painter.begin(&writer)) return false;
    PageDrawer drawer(doc, painter);
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !writer.newPage()) return false;
        drawer.draw(QRectF(QPointF(0, i * page.height()), page));
    }
    return painter.end();
}
