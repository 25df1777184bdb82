#include "PlainTextReader.h"

#include "FormatError.h"
#include "SystemFont.h"

#include <QStringDecoder>

RichText readPlainText(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (utf8.hasError()) throw FormatError("it isn’t valid UTF-8 text");
    const std::string text = decoded.toStdString(); // without a byte-order mark

    RichText doc;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        TextParagraph paragraph;
        TextRun run;
        run.text = text.substr(start, end - start);
        run.fontFamily = systemFontFamily;
        run.pointSize = systemFontPointSize;
        paragraph.runs.push_back(std::move(run));
        doc.paragraphs.push_back(std::move(paragraph));
        // A line ends with CR, LF or CR LF; the newline at the very end opens no further line.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return doc;
}
