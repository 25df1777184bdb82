#include "AlternativeChunk.h"

#include "DocxReader.h"
#include "FormatError.h"
#include "HtmlEncodingLabels.h"
#include "HtmlReader.h"
#include "MimeArchive.h"
#include "PlainTextReader.h"
#include "RtfReader.h"
#include "TextDocumentConversion.h"
#include "core/Ascii.h"

#include <QStringDecoder>

namespace {

enum class ChunkFormat { unknown, html, webArchive, rtf, plainText, word };

ChunkFormat formatOf(const std::string& type, const std::string& partName) {
    if (type == "text/html" || type == "application/xhtml+xml") return ChunkFormat::html;
    if (type == "message/rfc822" || type == "multipart/related" || type == "application/x-mimearchive")
        return ChunkFormat::webArchive;
    if (type == "application/rtf" || type == "text/rtf") return ChunkFormat::rtf;
    if (type == "text/plain") return ChunkFormat::plainText;
    if (type.starts_with("application/vnd.openxmlformats-officedocument.wordprocessingml.") ||
        type.starts_with("application/vnd.ms-word."))
        return ChunkFormat::word;
    // Writers that give the part a generic type (or none) name it by its format.
    const std::string ext = ascii::lowered(partName.substr(partName.rfind('.') + 1));
    if (ext == "html" || ext == "htm" || ext == "xhtml") return ChunkFormat::html;
    if (ext == "mht" || ext == "mhtml") return ChunkFormat::webArchive;
    if (ext == "rtf") return ChunkFormat::rtf;
    if (ext == "txt") return ChunkFormat::plainText;
    if (ext == "docx" || ext == "docm" || ext == "dotx" || ext == "dotm") return ChunkFormat::word;
    return ChunkFormat::unknown;
}

RichText htmlChunk(std::string_view bytes, EmbeddedPage page) {
    return fromTextDocument(*readEmbeddedHtml(QByteArray(bytes.data(), qsizetype(bytes.size())), page));
}

// Plain text in the charset its carrier names; UTF-8 when it names none.
RichText plainTextChunk(std::string_view bytes, const std::string& charset) {
    const std::string encoding = charset.empty() ? "utf-8" : encodingOfLabel(charset);
    if (encoding == "utf-8") return readPlainText(bytes);
    QStringDecoder decoder(encoding.c_str());
    if (!decoder.isValid()) throw FormatError();
    const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return readPlainText(text.toStdString());
}

RichText webArchiveChunk(std::string_view bytes) {
    auto archive = readWebArchive(bytes);
    if (!archive) throw FormatError();
    const MimePart& page = archive->page;
    if (page.contentType.type == "text/plain")
        return plainTextChunk(page.body, page.contentType.parameter("charset"));
    EmbeddedPage embedded;
    embedded.charset = page.contentType.parameter("charset");
    embedded.address = page.location;
    for (const MimePart& part : archive->parts) {
        if (&part == &page) continue;
        if (!part.location.empty()) embedded.resources.emplace(part.location, part.body);
        if (!part.id.empty()) embedded.resources.emplace("cid:" + part.id, part.body);
    }
    return htmlChunk(page.body, std::move(embedded));
}
} // namespace

std::optional<RichText> readAlternativeChunk(std::string_view bytes, const std::string& contentType,
                                             const std::string& partName, int nesting,
                                             std::uint64_t partLimit) {
    const MimeContentType type = parseMimeContentType(contentType);
    try {
        switch (formatOf(type.type, partName)) {
        case ChunkFormat::html: {
            EmbeddedPage page;
            page.charset = type.parameter("charset");
            return htmlChunk(bytes, std::move(page));
        }
        case ChunkFormat::webArchive:
            return webArchiveChunk(bytes);
        case ChunkFormat::rtf:
            return readRtf(bytes);
        case ChunkFormat::plainText:
            return plainTextChunk(bytes, type.parameter("charset"));
        case ChunkFormat::word:
            if (nesting + 1 > maxChunkNesting) return std::nullopt;
            return readDocx(bytes, partLimit, nesting + 1);
        case ChunkFormat::unknown:
            return std::nullopt;
        }
    } catch (const FormatError&) {
        // What a chunk holds that can't be read is left out; the document around it still reads.
    }
    return std::nullopt;
}
