#include "HtmlListStarts.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <vector>

namespace {

// Encloses a start number in a list's prefix; a noncharacter never met in a page's own text.
constexpr char16_t startMark = u'\uFDD0';

// `<ol` and its attributes up to the tag's end, quoted values kept whole.
const QRegularExpression& olTag() {
    static const QRegularExpression re(QStringLiteral(R"(<ol(?=[\s/>])((?:[^>"']|"[^"]*"|'[^']*')*)>)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

const QRegularExpression& startAttribute() {
    static const QRegularExpression re(QStringLiteral(R"((?:^|\s)start\s*=\s*["']?\s*([+-]?\d{1,6}))"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString roman(int n, bool upper) {
    static const std::pair<int, const char*> table[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString s;
    for (auto& [value, letters] : table)
        for (; n >= value; n -= value)
            s += QLatin1String(letters);
    return upper ? s.toUpper() : s;
}

QString alphabetic(int n, bool upper) {
    QString s;
    for (; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(char16_t((upper ? u'A' : u'a') + (n - 1) % 26)));
    return s;
}

// An item's number in the list's style; numbers letters or Roman numerals cannot write stay
// decimal, as browsers write them.
QString number(QTextListFormat::Style style, int n) {
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
        if (n > 0) return alphabetic(n, style == QTextListFormat::ListUpperAlpha);
        break;
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        if (n > 0 && n < 4000) return roman(n, style == QTextListFormat::ListUpperRoman);
        break;
    default:
        break;
    }
    return QString::number(n);
}
} // namespace

QString markListStarts(const QString& html) {
    QString out;
    qsizetype copied = 0;
    for (auto tags = olTag().globalMatch(html); tags.hasNext();) {
        const QRegularExpressionMatch tag = tags.next();
        const QRegularExpressionMatch start = startAttribute().match(tag.captured(1));
        if (!start.hasMatch()) continue;
        // Put first, so a style of the page's own still applies after it.
        const qsizetype at = tag.capturedStart(1);
        out += QStringView(html).mid(copied, at - copied);
        out += QStringLiteral(" style=\"-qt-list-number-prefix: '%1%2%1'\"")
                   .arg(QChar(startMark))
                   .arg(start.captured(1).toInt());
        copied = at;
    }
    if (copied == 0) return html;
    out += QStringView(html).mid(copied);
    return out;
}

void applyListStarts(QTextDocument& doc) {
    std::vector<QTextList*> marked;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextList* list = block.textList();
        if (!list || !list->format().numberPrefix().startsWith(QChar(startMark))) continue;
        if (std::find(marked.begin(), marked.end(), list) == marked.end()) marked.push_back(list);
    }
    for (QTextList* list : marked) {
        QTextListFormat format = list->format();
        const QString prefix = format.numberPrefix();
        const qsizetype end = prefix.indexOf(QChar(startMark), 1);
        const int start = prefix.mid(1, end - 1).toInt();
        const QString ownPrefix = end < 0 ? QString() : prefix.mid(end + 1);
        // Without a suffix of its own a label ends in a full stop, as Qt writes it.
        const QString suffix =
            format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
        std::vector<QTextBlock> items;
        for (int i = 0; i < list->count(); ++i)
            items.push_back(list->item(i));
        for (size_t i = 0; i < items.size(); ++i) {
            const QTextBlock& item = items[i];
            const QString label =
                ownPrefix + number(format.style(), start + int(i)) + suffix + QLatin1Char(' ');
            list->remove(item);
            QTextCursor cursor(item);
            // The label hangs before the text as Qt's own would: the lines after the first
            // begin where the text does.
            QTextBlockFormat blockFormat = item.blockFormat();
            blockFormat.setIndent(format.indent());
            const QFontMetricsF metrics(item.charFormat().font());
            blockFormat.setTextIndent(blockFormat.textIndent() - metrics.horizontalAdvance(label));
            cursor.setBlockFormat(blockFormat);
            cursor.insertText(label, item.charFormat());
        }
    }
}
