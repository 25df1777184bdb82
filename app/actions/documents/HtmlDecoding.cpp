#include "HtmlDecoding.h"

#include "HtmlCharset.h"
#include "HtmlEncodingLabels.h"

#include <QStringDecoder>
#include <algorithm>
#include <optional>
#include <string>
#include <unicode/ucsdet.h>
#include <vector>

namespace {
// How much of a page the detection looks at: enough for its statistics, little time on a long page.
constexpr qsizetype detectionWindow = 256 * 1024;

bool startsWithByteOrderMark(const QByteArray& bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// windows-1252 as browsers read it: every byte is a character; the five bytes the code page leaves
// undefined are the C1 controls of their value.
QString fromWindows1252(const QByteArray& bytes) {
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte));
    }
    return text;
}

// The page in `encoding` (a standard name), or nothing when a byte sequence is not valid in it.
std::optional<QString> decodedStrictly(const std::string& encoding, const QByteArray& bytes) {
    if (encoding == "windows-1252") return fromWindows1252(bytes);
    // Logical and visual Hebrew differ in direction only, not in bytes.
    QStringDecoder decoder(encoding == "iso-8859-8-i" ? "iso-8859-8" : encoding.c_str());
    if (!decoder.isValid()) return std::nullopt;
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) return std::nullopt;
    // Converters of legacy encodings put U+FFFD where a byte fails; UTF-8 may hold it as a character.
    if (encoding != "utf-8" && text.contains(QChar::ReplacementCharacter)) return std::nullopt;
    return text;
}

// Whether a page read in its declared encoding has replacement characters for at most one in
// twenty of its non-ASCII bytes.
bool mostlyValid(const QString& text, const QByteArray& bytes) {
    const auto replaced = text.count(QChar::ReplacementCharacter);
    const auto nonAscii = std::count_if(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
    return replaced * 20 <= nonAscii;
}

// The encodings ICU finds the bytes most like, best first, as their standard names, UTF-8 and
// UTF-16 (settled before) and encodings browsers don't know (EBCDIC Arabic, UTF-32) left out.
std::vector<std::string> detectedEncodings(const QByteArray& bytes) {
    std::vector<std::string> found;
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* detector = ucsdet_open(&status);
    if (U_FAILURE(status)) return found;
    // The detection skips markup, which is ASCII in every encoding and would only dilute the text.
    ucsdet_enableInputFilter(detector, true);
    ucsdet_setText(detector, bytes.constData(), int32_t(std::min(bytes.size(), detectionWindow)), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector, &count, &status);
    for (int32_t i = 0; U_SUCCESS(status) && i < count; ++i) {
        const char* name = ucsdet_getName(matches[i], &status);
        if (U_FAILURE(status) || !name) break;
        const std::string encoding = encodingOfLabel(name);
        if (encoding.empty() || encoding == "utf-8" || encoding.starts_with("utf-16") ||
            encoding == "replacement")
            continue;
        found.push_back(encoding);
    }
    ucsdet_close(detector);
    return found;
}
} // namespace

QString decodedHtml(const QByteArray& bytes, std::string_view carrierLabel) {
    if (startsWithByteOrderMark(bytes)) return QStringDecoder::decoderForHtml(bytes).decode(bytes);
    std::string declared = carrierLabel.empty() ? std::string() : encodingOfLabel(carrierLabel);
    if (declared.empty() || declared == "replacement")
        declared = declaredHtmlCharset(std::string_view(bytes.constData(), size_t(bytes.size())));
    std::optional<QString> asDeclared;
    if (!declared.empty()) {
        QStringDecoder decoder(declared == "iso-8859-8-i" ? "iso-8859-8" : declared.c_str());
        if (decoder.isValid()) asDeclared = decoder.decode(bytes);
        if (auto text = decodedStrictly(declared, bytes)) return *text;
        // A few bad bytes in a page that is otherwise what it declares (a stray byte pasted in)
        // don't overrule the declaration: browsers show it with those few replaced.
        if (asDeclared && mostlyValid(*asDeclared, bytes)) return *asDeclared;
    }
    if (declared != "utf-8")
        if (auto text = decodedStrictly("utf-8", bytes)) return *text;
    for (const std::string& encoding : detectedEncodings(bytes))
        if (auto text = decodedStrictly(encoding, bytes)) return *text;
    // Nothing reads the bytes cleanly: the declaration is honoured as browsers honour it.
    if (asDeclared) return *asDeclared;
    return fromWindows1252(bytes);
}
