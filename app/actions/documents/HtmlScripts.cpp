#include "HtmlScripts.h"

namespace {
// Where an element named `name` ("script") starts at or after `from`: "<name" followed by white
// space, "/" or ">", in any case. -1 when there is none.
qsizetype startTag(const QString& html, QLatin1StringView name, qsizetype from) {
    for (qsizetype at = html.indexOf(QLatin1Char('<'), from); at >= 0;
         at = html.indexOf(QLatin1Char('<'), at + 1)) {
        if (QStringView(html).mid(at + 1, name.size()).compare(name, Qt::CaseInsensitive) != 0) continue;
        const qsizetype after = at + 1 + name.size();
        if (after >= html.size()) return at;
        const QChar c = html[after];
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('>')) return at;
    }
    return -1;
}

// The end of the element `name` that starts at `start`: just past the ">" of its end tag, or the
// page's end.
qsizetype elementEnd(const QString& html, QLatin1StringView name, qsizetype start) {
    const QString endTag = QLatin1String("</") + name;
    const qsizetype close = html.indexOf(endTag, start + 1, Qt::CaseInsensitive);
    if (close < 0) return html.size();
    const qsizetype gt = html.indexOf(QLatin1Char('>'), close);
    return gt < 0 ? html.size() : gt + 1;
}

QString withoutElements(QString html, QLatin1StringView name) {
    for (qsizetype at = startTag(html, name, 0); at >= 0; at = startTag(html, name, at))
        html.remove(at, elementEnd(html, name, at) - at);
    return html;
}
} // namespace

QString withoutScripts(const QString& html) {
    if (!html.contains(QLatin1String("<script"), Qt::CaseInsensitive)) return html;
    return withoutElements(html, QLatin1String("script"));
}

bool hasVisibleText(const QString& page) {
    QString html = page;
    for (const char* name : {"script", "style", "title"})
        html = withoutElements(html, QLatin1String(name));
    qsizetype i = 0;
    while (i < html.size()) {
        if (html[i] == QLatin1Char('<')) {
            const bool comment = QStringView(html).mid(i, 4) == QLatin1String("<!--");
            const qsizetype end =
                comment ? html.indexOf(QLatin1String("-->"), i + 4) : html.indexOf(QLatin1Char('>'), i);
            if (end < 0) return false;
            i = end + (comment ? 3 : 1);
            continue;
        }
        if (!html[i].isSpace() && html[i] != QChar(0xA0)) {
            // A non-breaking space written as a reference shows nothing either.
            if (QStringView(html).mid(i, 6).compare(QLatin1String("&nbsp;"), Qt::CaseInsensitive) != 0)
                return true;
            i += 6;
            continue;
        }
        ++i;
    }
    return false;
}
