#include "PdfUnpackHint.h"

#include "MappedFile.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace {
// What the deflated data that starts at `at` unpacks to, counted up to `left` (and one byte more
// when it goes on past it); 0 when it is not deflated data.
std::uint64_t inflatedSize(std::string_view bytes, size_t at, std::uint64_t left) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return 0;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + at));
    z.avail_in = uInt(std::min<size_t>(bytes.size() - at, 1u << 30));
    std::vector<unsigned char> scratch(1 << 16);
    std::uint64_t total = 0;
    while (total <= left) {
        z.next_out = scratch.data();
        z.avail_out = uInt(scratch.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        total += scratch.size() - z.avail_out;
        if (rc != Z_OK) break;
    }
    inflateEnd(&z);
    return total;
}

// Whether deflated data may start at `at`: a zlib header, which every Flate stream has.
bool zlibHeader(std::string_view bytes, size_t at) {
    if (at + 2 > bytes.size()) return false;
    const unsigned first = static_cast<unsigned char>(bytes[at]),
                   second = static_cast<unsigned char>(bytes[at + 1]);
    return (first & 0x0F) == 8 && (first << 8 | second) % 31 == 0;
}

// Whether the dictionary of the stream whose keyword is at `at` says it is a picture. Only a hint:
// the text from the object's start is searched, not parsed.
bool declaresPicture(std::string_view bytes, size_t at) {
    const size_t earliest = at > (1 << 16) ? at - (1 << 16) : 0;
    size_t start = bytes.rfind("obj", at);
    if (start == std::string_view::npos || start < earliest) start = earliest;
    const std::string_view dictionary = bytes.substr(start, at - start);
    for (size_t key = dictionary.find("/Subtype"); key != std::string_view::npos;
         key = dictionary.find("/Subtype", key + 8)) {
        size_t value = key + 8;
        while (value < dictionary.size() && std::isspace(static_cast<unsigned char>(dictionary[value])))
            ++value;
        const size_t end = value + 6;
        if (dictionary.substr(value, 6) == "/Image" &&
            (end >= dictionary.size() || !std::isalnum(static_cast<unsigned char>(dictionary[end]))))
            return true;
    }
    return false;
}

// The start of a stream's data after the keyword "stream" at `at`, or npos when it is not one.
size_t streamData(std::string_view bytes, size_t at) {
    if (at > 0 && bytes[at - 1] == 'd') return std::string_view::npos; // "endstream"
    size_t data = at + 6;
    if (data < bytes.size() && bytes[data] == '\r') ++data;
    if (data < bytes.size() && bytes[data] == '\n') return data + 1;
    return std::string_view::npos;
}
} // namespace

bool mayUnpackTooFar(const std::filesystem::path& file, std::uint64_t limit) {
    const auto mapped = MappedFile::open(file);
    if (!mapped) return true;
    const std::string_view bytes = mapped->bytes();
    bool may = false;
    for (auto name : {"/JBIG2Decode", "/LZWDecode", "/LZW", "/RunLengthDecode", "/RL", "/Encrypt"})
        for (size_t at = bytes.find(name); at != std::string_view::npos && !may;
             at = bytes.find(name, at + 1)) {
            // A whole name, not the start of a longer one.
            const size_t end = at + std::string_view(name).size();
            may = end >= bytes.size() || !std::isalnum(static_cast<unsigned char>(bytes[end]));
        }
    std::uint64_t total = 0;
    for (size_t at = bytes.find("stream"); at != std::string_view::npos && !may;
         at = bytes.find("stream", at + 6)) {
        const size_t data = streamData(bytes, at);
        if (data == std::string_view::npos || !zlibHeader(bytes, data)) continue;
        // Pictures are most of what a scan or a photo album unpacks to, and no page's contents:
        // qpdf, which counts only what the pages draw as contents, judges a file with deflated
        // pictures far sooner than unpacking them here would. (What a stream says it is can't be
        // trusted, so such a file is not passed over either.)
        if (declaresPicture(bytes, at)) {
            may = true;
            break;
        }
        total += inflatedSize(bytes, data, limit - total);
        may = total > limit;
    }
    return may;
}
