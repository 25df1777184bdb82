#include "TextDocumentConversion.h"

#include "SystemFont.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <cmath>

namespace {

// Picture sizes in a QTextDocument are in pixels of 1/96 inch; ours are in points.
constexpr double pixelsPerPoint = 96.0 / 72.0;

QTextCharFormat charFormat(const TextRun& run) {
    QTextCharFormat f;
    f.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(run.italic);
    f.setFontUnderline(run.underline);
    f.setFontStrikeOut(run.strike);
    if (run.pointSize && *run.pointSize > 0) f.setFontPointSize(std::min(*run.pointSize, 1638.0));
    if (run.rgb) f.setForeground(QColor::fromRgb(QRgb(0xFF000000u | *run.rgb)));
    if (!run.fontFamily.empty()) f.setFontFamilies(QStringList{QString::fromStdString(run.fontFamily)});
    return f;
}

Qt::Alignment qtAlignment(TextAlignment a) {
    switch (a) {
    case TextAlignment::center:
        return Qt::AlignHCenter;
    case TextAlignment::trailing:
        return Qt::AlignRight;
    case TextAlignment::justified:
        return Qt::AlignJustify;
    case TextAlignment::leading:
        break;
    }
    return Qt::AlignLeft;
}

void insertPicture(QTextDocument& doc, QTextCursor& cursor, const InlineImage& picture, int& count) {
    QImage image =
        QImage::fromData(QByteArray::fromRawData(picture.bytes.data(), qsizetype(picture.bytes.size())));
    if (image.isNull()) return;
    const QString name = QStringLiteral("quillaby-picture:%1").arg(++count);
    doc.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat f;
    f.setName(name);
    // Without a size of its own, a picture shows at 96 pixels to the inch.
    f.setWidth(picture.width > 0 ? picture.width * pixelsPerPoint : image.width());
    f.setHeight(picture.height > 0 ? picture.height * pixelsPerPoint : image.height());
    cursor.insertImage(f);
}

// --- reading a QTextDocument back

TextAlignment alignmentOf(Qt::Alignment a) {
    if (a & Qt::AlignHCenter) return TextAlignment::center;
    if (a & Qt::AlignJustify) return TextAlignment::justified;
    if (a & Qt::AlignRight) return TextAlignment::trailing;
    return TextAlignment::leading;
}

std::optional<double> pointSizeOf(const QTextCharFormat& f) {
    if (f.hasProperty(QTextFormat::FontPointSize)) return f.fontPointSize();
    if (f.hasProperty(QTextFormat::FontPixelSize))
        return f.intProperty(QTextFormat::FontPixelSize) / pixelsPerPoint;
    if (f.hasProperty(QTextFormat::FontSizeAdjustment)) {
        // HTML's font sizes 1 to 7 (headings use them), as scale factors of the default size.
        static const double factors[] = {0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
        const int index = std::clamp(f.intProperty(QTextFormat::FontSizeAdjustment) + 2, 0, 6);
        return systemFontPointSize * factors[index];
    }
    return std::nullopt;
}

class Reader {
public:
    explicit Reader(const QTextDocument& doc) : doc_(doc) {}

    RichText read() {
        frame(doc_.rootFrame(), out_.paragraphs);
        return std::move(out_);
    }

private:
    void frame(QTextFrame* f, std::vector<TextParagraph>& out) {
        bool afterFrame = false;
        for (auto it = f->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child))
                    this->table(table, out);
                else
                    frame(child, out);
                afterFrame = true;
            } else if (const QTextBlock b = it.currentBlock(); b.isValid()) {
                // Qt keeps a block after every table or frame; at the end, with nothing in it, it
                // is structure, not a paragraph of the document.
                auto next = it;
                const bool last = (++next).atEnd();
                if (!(afterFrame && last && b.length() <= 1)) block(b, out);
                afterFrame = false;
            }
        }
    }

    void table(QTextTable* t, std::vector<TextParagraph>& out) {
        for (int r = 0; r < t->rows(); ++r) {
            TextParagraph row;
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                // A cell spanning several columns is read once, at its first column.
                if (cell.row() != r || cell.column() != c) continue;
                if (c > 0) row.runs.push_back(plain("\t"));
                std::vector<TextParagraph> inside;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (QTextFrame* child = it.currentFrame()) {
                        if (auto* nested = qobject_cast<QTextTable*>(child))
                            table(nested, inside);
                        else
                            frame(child, inside);
                    } else if (it.currentBlock().isValid()) {
                        block(it.currentBlock(), inside);
                    }
                }
                for (size_t i = 0; i < inside.size(); ++i) {
                    if (i > 0) row.runs.push_back(plain(" "));
                    for (auto& run : inside[i].runs)
                        row.runs.push_back(std::move(run));
                }
            }
            while (!row.runs.empty() && row.runs.back().text == "\t")
                row.runs.pop_back();
            out.push_back(std::move(row));
        }
    }

    static TextRun plain(const char* text) {
        TextRun run;
        run.text = text;
        return run;
    }

    void block(const QTextBlock& b, std::vector<TextParagraph>& out) {
        TextParagraph p;
        const QTextBlockFormat bf = b.blockFormat();
        p.alignment = alignmentOf(bf.alignment());
        p.pageBreakBefore = breakPending_ || (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        breakPending_ = bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter;
        if (QTextList* list = b.textList()) {
            const auto style = list->format().style();
            // Bullets have no item text of their own (Qt gives just the suffix).
            const bool bullet = style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
                                style == QTextListFormat::ListSquare;
            const QString marker = bullet ? QStringLiteral("\u2022") : list->itemText(b);
            const int level = std::max(list->format().indent() - 1, 0);
            p.runs.push_back(plain(""));
            p.runs.back().text = std::string(size_t(std::min(level, 9)), '\t') + marker.toStdString() + " ";
        } else if (bf.indent() > 1) {
            // Indented as far as a list of that indent: a list item whose label is its own text.
            p.runs.push_back(plain(""));
            p.runs.back().text = std::string(size_t(std::min(bf.indent() - 1, 9)), '\t');
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat f = fragment.charFormat();
            if (f.isImageFormat()) {
                picture(f.toImageFormat(), fragment.length(), p);
                continue;
            }
            QString text = fragment.text();
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            text.remove(QChar::ObjectReplacementCharacter);
            if (text.isEmpty()) continue;
            TextRun run;
            run.text = text.toStdString();
            run.bold = f.fontWeight() >= QFont::DemiBold;
            run.italic = f.fontItalic();
            run.underline = f.fontUnderline();
            run.strike = f.fontStrikeOut();
            run.pointSize = pointSizeOf(f);
            if (f.foreground().style() != Qt::NoBrush) run.rgb = f.foreground().color().rgb() & 0xFFFFFF;
            const QStringList families = f.fontFamilies().toStringList();
            if (!families.isEmpty()) run.fontFamily = families.front().toStdString();
            p.runs.push_back(std::move(run));
        }
        out.push_back(std::move(p));
    }

    void picture(const QTextImageFormat& f, int repeats, TextParagraph& p) {
        const QVariant resource = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
        QImage image = resource.value<QImage>();
        if (image.isNull() && resource.canConvert<QByteArray>())
            image = QImage::fromData(resource.toByteArray());
        if (image.isNull()) return;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) return;
        InlineImage picture;
        picture.bytes = png.toStdString();
        picture.extension = "png";
        picture.width = (f.width() > 0 ? f.width() : image.width()) / pixelsPerPoint;
        picture.height = (f.height() > 0 ? f.height() : image.height()) / pixelsPerPoint;
        for (int i = 0; i < repeats; ++i) {
            TextRun run;
            run.image = picture;
            p.runs.push_back(std::move(run));
        }
    }

    const QTextDocument& doc_;
    RichText out_;
    bool breakPending_ = false;
};
} // namespace

void prepareTextDocument(QTextDocument& doc) {
    doc.setUndoRedoEnabled(false);
    QFont font(QString::fromLatin1(systemFontFamily));
    font.setPointSizeF(systemFontPointSize);
    doc.setDefaultFont(font);
}

void showCharactersAsWritten(QTextDocument& doc) {
    QFont font = doc.defaultFont();
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setKerning(false);
    doc.setDefaultFont(font);
}

std::unique_ptr<QTextDocument> toTextDocument(const RichText& text) {
    auto doc = std::make_unique<QTextDocument>();
    prepareTextDocument(*doc);
    QTextCursor cursor(doc.get());
    cursor.beginEditBlock();
    int pictures = 0;
    bool first = true;
    for (auto& paragraph : text.paragraphs) {
        QTextBlockFormat bf;
        bf.setAlignment(qtAlignment(paragraph.alignment));
        if (paragraph.pageBreakBefore) bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        if (first)
            cursor.setBlockFormat(bf);
        else
            cursor.insertBlock(bf, QTextCharFormat());
        first = false;
        for (auto& run : paragraph.runs) {
            if (run.image) {
                insertPicture(*doc, cursor, *run.image, pictures);
                continue;
            }
            QString s = QString::fromUtf8(run.text.data(), qsizetype(run.text.size()));
            // Inside a paragraph a newline is a line break, not a new block.
            s.replace(QLatin1Char('\n'), QChar::LineSeparator);
            s.remove(QLatin1Char('\r'));
            if (!s.isEmpty()) cursor.insertText(s, charFormat(run));
        }
    }
    cursor.endEditBlock();
    return doc;
}

RichText fromTextDocument(const QTextDocument& doc) {
    return Reader(doc).read();
}
