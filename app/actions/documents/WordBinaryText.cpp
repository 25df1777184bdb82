#include "WordBinaryText.h"
#include "Utf8Append.h"

#include "CodePageDecoder.h"
#include "CompoundFile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
// Where the file information block keeps what is read here (Word 97 and later).
constexpr std::size_t flagsAt = 0x0A;       // bit 9: the table stream is "1Table"
constexpr std::size_t textLengthAt = 0x4C;  // ccpText: characters of the main text
constexpr std::size_t pieceTableAt = 0x1A2; // fcClx, then lcbClx: the piece table in the table stream
constexpr std::uint32_t firstWord97 = 0xC1; // nFib of Word 97
constexpr std::size_t maxText = 64u << 20;  // characters; more is no document we make sense of

std::uint32_t le(std::string_view b, std::size_t at, int width) {
    std::uint32_t v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b[at + std::size_t(i)]);
    return v;
}

// The code points of well-formed UTF-8 (what the code-page decoder gives).
std::vector<std::uint32_t> codePoints(const std::string& utf8) {
    std::vector<std::uint32_t> points;
    for (std::size_t k = 0; k < utf8.size();) {
        const auto lead = std::uint8_t(utf8[k]);
        const std::size_t n = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        std::uint32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (std::size_t i = 1; i < n && k + i < utf8.size(); ++i)
            c = (c << 6) | (std::uint8_t(utf8[k + i]) & 0x3F);
        points.push_back(c);
        k += n;
    }
    return points;
}

// Turns Word's control characters into plain text: paragraphs end in line feeds, cells in tabs,
// and of a field only its result shows.
class TextBuilder {
public:
    void add(std::uint32_t c, std::string& out) {
        if (c == 0x13) { // field begins: its code follows
            fields_.push_back(true);
            return;
        }
        if (c == 0x14) { // the code ends, the result follows
            if (!fields_.empty()) fields_.back() = false;
            return;
        }
        if (c == 0x15) {
            if (!fields_.empty()) fields_.pop_back();
            return;
        }
        for (bool code : fields_)
            if (code) return;
        switch (c) {
        case 0x0D:
        case 0x0C:
            out += '\n';
            return;
        case 0x0B:
            out += '\n';
            return;
        case 0x07:
            out += '\t';
            return;
        case 0x09:
            out += '\t';
            return;
        case 0x1E:
            out += '-';
            return;
        case 0xA0:
            out += "\u00A0";
            return;
        default:
            if (c < 0x20) return; // pictures, objects, note marks, optional hyphens
            appendUtf8(out, c);
        }
    }

private:
    std::vector<bool> fields_; // for each open field: whether its code is still being read
};
} // namespace

std::optional<std::string> wordBinaryText(std::string_view bytes) {
    const auto file = CompoundFile::open(bytes);
    if (!file) return std::nullopt;
    const auto fib = file->read("WordDocument", pieceTableAt + 8);
    if (!fib || fib->size() < pieceTableAt + 8) return std::nullopt;
    if (le(*fib, 0, 2) != 0xA5EC || le(*fib, 2, 2) < firstWord97) return std::nullopt;
    const std::uint32_t textLength = le(*fib, textLengthAt, 4);
    const std::uint32_t clxAt = le(*fib, pieceTableAt, 4), clxLength = le(*fib, pieceTableAt + 4, 4);
    if (textLength > maxText || clxLength < 4) return std::nullopt;
    const bool oneTable = le(*fib, flagsAt, 2) & 0x0200;
    const auto table = file->read(oneTable ? "1Table" : "0Table", std::size_t(clxAt) + clxLength);
    const auto document = file->read("WordDocument", bytes.size());
    if (!table || !document || table->size() < std::size_t(clxAt) + clxLength) return std::nullopt;

    // The piece table follows any runs of property modifiers (type 1) and starts with type 2.
    std::string_view clx = std::string_view(*table).substr(clxAt, clxLength);
    std::size_t at = 0;
    while (at + 3 <= clx.size() && clx[at] == 0x01)
        at += 3 + le(clx, at + 1, 2);
    if (at + 5 > clx.size() || clx[at] != 0x02) return std::nullopt;
    const std::uint32_t piecesLength = le(clx, at + 1, 4);
    if (piecesLength > clx.size() - at - 5 || piecesLength < 16) return std::nullopt;
    const std::string_view pieces = clx.substr(at + 5, piecesLength);
    const std::size_t count = (pieces.size() - 4) / 12;

    CodePageDecoder decoder;
    TextBuilder builder;
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t start = le(pieces, 4 * i, 4), end = le(pieces, 4 * (i + 1), 4);
        if (start >= textLength) break;
        if (end < start) return std::nullopt;
        const std::uint32_t length = std::min(end, textLength) - start;
        const std::uint32_t fc = le(pieces, 4 * (count + 1) + 8 * i + 2, 4);
        const bool compressed = fc & 0x40000000;
        // Compressed pieces hold one byte a character (Windows-1252) at half the stated offset.
        const std::size_t offset = compressed ? (fc & 0x3FFFFFFF) / 2 : fc;
        const std::size_t size = std::size_t(length) * (compressed ? 1 : 2);
        if (offset > document->size() || size > document->size() - offset) return std::nullopt;
        const std::string_view piece = std::string_view(*document).substr(offset, size);
        if (compressed) {
            for (std::uint32_t c : codePoints(decoder.decode(1252, piece)))
                builder.add(c, out);
            continue;
        }
        for (std::size_t k = 0; k + 1 < piece.size(); k += 2) {
            std::uint32_t c = le(piece, k, 2);
            if (c >= 0xD800 && c <= 0xDBFF && k + 3 < piece.size()) {
                const std::uint32_t low = le(piece, k + 2, 2);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    k += 2;
                }
            }
            builder.add(c >= 0xD800 && c <= 0xDFFF ? 0xFFFD : c, out);
        }
    }
    return out;
}
