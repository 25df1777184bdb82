#include "UnicodeText.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace unicode {

std::string firstCharacters(std::string_view text, std::size_t count) {
    // Each character takes at least one byte, so a short text needs no break iterator.
    if (text.size() <= count) return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, text.data(), int64_t(text.size()), &status);
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !breaks) {
        if (ut) utext_close(ut);
        return std::string(text);
    }
    breaks->setText(ut, status);
    // Offsets of a UTF-8 UText are byte offsets.
    int32_t end = breaks->first();
    for (std::size_t n = 0; n < count; ++n) {
        const int32_t next = breaks->next();
        if (next == icu::BreakIterator::DONE) {
            end = int32_t(text.size());
            break;
        }
        end = next;
    }
    utext_close(ut);
    return std::string(text.substr(0, std::size_t(end)));
}

std::string_view trimmed(std::string_view text) {
    auto isSpace = [](UChar32 c) { return c < 0 || u_isUWhiteSpace(c); };
    int32_t begin = 0;
    const int32_t length = int32_t(text.size());
    while (begin < length) {
        int32_t i = begin;
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        if (!isSpace(c)) break;
        begin = i;
    }
    int32_t end = length;
    while (end > begin) {
        int32_t i = end;
        UChar32 c;
        U8_PREV(text.data(), begin, i, c);
        if (!isSpace(c)) break;
        end = i;
    }
    return text.substr(std::size_t(begin), std::size_t(end - begin));
}

std::size_t whiteSpaceLength(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return byte == ' ' || (byte >= '\t' && byte <= '\r') ? 1 : 0;
    // One character takes at most four bytes.
    const std::string_view rest = text.substr(at, 4);
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(rest.data(), i, int32_t(rest.size()), c);
    return c >= 0 && u_isUWhiteSpace(c) ? std::size_t(i) : 0;
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    UErrorCode status = U_ZERO_ERROR;
    // Most text is already composed; two composed texts that differ are not equivalent, which a
    // check without copies can tell.
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_SUCCESS(status) && nfc->isNormalizedUTF8(a, status) && nfc->isNormalizedUTF8(b, status) &&
        U_SUCCESS(status))
        return false;
    status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return false;
    const auto left = nfd->normalize(icu::UnicodeString::fromUTF8({a.data(), int32_t(a.size())}), status);
    const auto right = nfd->normalize(icu::UnicodeString::fromUTF8({b.data(), int32_t(b.size())}), status);
    return U_SUCCESS(status) && left == right;
}

bool isValidUtf8(std::string_view bytes) {
    const int32_t length = int32_t(bytes.size());
    if (std::size_t(length) != bytes.size()) return false; // beyond what ICU walks; never a note
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(bytes.data(), i, length, c);
        if (c < 0) return false;
    }
    return true;
}

std::string validUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    const int32_t length = int32_t(bytes.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes.data(), i, length, c);
        if (c < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(bytes.data() + start, std::size_t(i - start));
    }
    return out;
}

} // namespace unicode
