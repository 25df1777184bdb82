#include "HtmlReader.h"

#include "FormatError.h"
#include "HtmlDecoding.h"
#include "HtmlListStarts.h"
#include "HtmlNesting.h"
#include "HtmlScripts.h"
#include "TextDocumentConversion.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <deque>
#include <map>
#include <vector>

namespace {

// Larger local resources are not loaded: a page could name a huge file as a picture.
constexpr qint64 maxResourceSize = qint64(64) << 20;

// Qt reads nesting this deep in well under a second; its time grows with the square of the depth.
constexpr int maxNesting = 1024;

// Qt lays out each table inside a table again for every level above it: past this depth the
// time doubles with every level (18 levels took 20 seconds), so deeper tables are set as text.
constexpr int maxTableNesting = 8;

int tableNesting(QTextFrame* frame) {
    int deepest = 0;
    for (QTextFrame* child : frame->childFrames())
        deepest = std::max(deepest, tableNesting(child) + (qobject_cast<QTextTable*>(child) ? 1 : 0));
    return deepest;
}

// A text document that loads resources only from where it is safe to: no network, no devices.
// A page held inside a document reads only the resources it carries.
class LocalResourceDocument : public QTextDocument {
public:
    LocalResourceDocument() = default;
    // `carried` by address, each resolved against the page's `base` as the page's references are.
    LocalResourceDocument(const std::map<std::string, std::string>& carried, const QUrl& base)
        : carries_(true) {
        for (auto& [address, bytes] : carried) {
            const QUrl url(QString::fromStdString(address));
            const QByteArray data(bytes.data(), qsizetype(bytes.size())); // shared by both keys
            carried_.emplace(url.toString(), data);
            carried_.emplace(base.resolved(url).toString(), data);
        }
    }

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        const QUrl url = baseUrl().resolved(name);
        QByteArray data;
        if (url.scheme() == QLatin1String("data")) {
            data = dataUrlPayload(url);
        } else if (carries_) {
            data = carriedResource(url, name);
            if (data.isEmpty()) return {};
        } else if (url.isLocalFile()) {
            const QFileInfo info(url.toLocalFile());
            if (!info.isFile() || info.size() > maxResourceSize) return {};
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly)) return {};
            data = file.read(maxResourceSize);
        } else {
            return {};
        }
        QVariant value;
        if (type == QTextDocument::ImageResource) {
            QImage image = QImage::fromData(data);
            if (!image.isNull()) value = image;
        } else if (type == QTextDocument::StyleSheetResource) {
            value = QString::fromUtf8(data);
        }
        // Kept, so layout and painting do not read the file again.
        if (value.isValid()) addResource(type, url, value);
        return value;
    }

private:
    // A carried resource by its address resolved against the page's, else as the page wrote it.
    QByteArray carriedResource(const QUrl& resolved, const QUrl& written) const {
        for (const QUrl& url : {resolved, written}) {
            auto found = carried_.find(url.toString());
            if (found != carried_.end()) return found->second;
        }
        return {};
    }

    // The bytes of a data: URL ("data:[type][;base64],payload").
    static QByteArray dataUrlPayload(const QUrl& url) {
        const QByteArray whole = url.toEncoded();
        const qsizetype comma = whole.indexOf(',');
        if (comma < 0) return {};
        const QByteArray header = whole.left(comma);
        const QByteArray payload = QByteArray::fromPercentEncoding(whole.mid(comma + 1));
        return header.endsWith(";base64") ? QByteArray::fromBase64(payload) : payload;
    }

    bool carries_ = false;
    std::map<QString, QByteArray> carried_;
};

// An attribute's value as the page means it: character references resolved.
QString attributeText(const QString& raw) {
    return raw.contains(QLatin1Char('&')) ? QTextDocumentFragment::fromHtml(raw).toPlainText() : raw;
}

// The alternative texts of a page's pictures, by source, in the page's order.
using AltTexts = std::map<QString, std::deque<QString>>;
AltTexts altTexts(const QString& html) {
    static const QRegularExpression imgTag(QStringLiteral(R"(<img(?=[\s/>])((?:[^>"']|"[^"]*"|'[^']*')*)>)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attribute(
        QStringLiteral(R"re((?:^|\s)(src|alt)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    AltTexts texts;
    for (auto tags = imgTag.globalMatch(html); tags.hasNext();) {
        const QString attributes = tags.next().captured(1);
        QString src, alt;
        for (auto it = attribute.globalMatch(attributes); it.hasNext();) {
            const QRegularExpressionMatch a = it.next();
            const QString value = a.captured(2) + a.captured(3) + a.captured(4);
            (a.captured(1).compare(QLatin1String("src"), Qt::CaseInsensitive) == 0 ? src : alt) =
                attributeText(value);
        }
        texts[src.trimmed()].push_back(alt.simplified());
    }
    return texts;
}

// Pictures that could not be loaded (remote, missing or undecodable) give way to their alternative
// text, as a browser shows them; Qt would draw its "broken file" icon in their place, which has no
// business in a printed document.
void replaceMissingPictures(QTextDocument& doc, AltTexts alts) {
    std::vector<std::pair<int, QString>> missing; // position, alternative text
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isImageFormat()) continue;
            const QString name = format.toImageFormat().name();
            const QVariant picture = doc.resource(QTextDocument::ImageResource, QUrl(name));
            const bool shown = !picture.value<QImage>().isNull();
            // Qt keeps neighbouring copies of one picture as one fragment, a character each.
            for (int i = 0; i < fragment.length(); ++i) {
                auto& queue = alts[name.trimmed()];
                QString alt = queue.empty() ? QString() : queue.front();
                if (!queue.empty()) queue.pop_front();
                if (!shown) missing.emplace_back(fragment.position() + i, std::move(alt));
            }
        }
    QTextCursor cursor(&doc);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        cursor.setPosition(it->first);
        cursor.setPosition(it->first + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        if (!it->second.isEmpty()) cursor.insertText(it->second);
    }
}

bool hasPictures(const QTextDocument& doc) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) return true;
    return false;
}

std::unique_ptr<QTextDocument> readInto(std::unique_ptr<LocalResourceDocument> doc, const QByteArray& bytes,
                                        const QUrl& base, std::string_view carrierCharset) {
    if (htmlNestingDepth(std::string_view(bytes.constData(), size_t(bytes.size()))) > maxNesting)
        throw FormatError("its elements are nested too deeply");
    prepareTextDocument(*doc);
    doc->setBaseUrl(base);
    const QString html = withoutScripts(decodedHtml(bytes, carrierCharset));
    doc->setHtml(markListStarts(html));
    applyListStarts(*doc);
    replaceMissingPictures(*doc, altTexts(html));
    // A page that shows text never becomes an empty document reported as done.
    if (doc->toPlainText().trimmed().isEmpty() && !hasPictures(*doc) && hasVisibleText(html))
        throw FormatError("its text can’t be read");
    if (tableNesting(doc->rootFrame()) > maxTableNesting) return toTextDocument(fromTextDocument(*doc));
    return doc;
}
} // namespace

std::unique_ptr<QTextDocument> readHtml(const QByteArray& bytes, const std::filesystem::path& file) {
    return readInto(std::make_unique<LocalResourceDocument>(), bytes,
                    QUrl::fromLocalFile(QString::fromStdString(file.string())), {});
}

std::unique_ptr<QTextDocument> readEmbeddedHtml(const QByteArray& bytes, const EmbeddedPage& page) {
    const QUrl base(QString::fromStdString(page.address));
    return readInto(std::make_unique<LocalResourceDocument>(page.resources, base), bytes, base, page.charset);
}
