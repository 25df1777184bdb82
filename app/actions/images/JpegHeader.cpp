#include "JpegHeader.h"

namespace {
constexpr unsigned char markerStart = 0xFF;
constexpr unsigned char startOfImage = 0xD8;
constexpr unsigned char startOfScan = 0xDA;
constexpr unsigned char endOfImage = 0xD9;

bool standsAlone(unsigned char marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}
} // namespace

std::optional<std::string> withoutStrayHeaderBytes(std::string_view jpeg) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(jpeg[i]); };
    if (jpeg.size() < 4 || byte(0) != markerStart || byte(1) != startOfImage) return std::nullopt;
    std::string kept(jpeg.substr(0, 2));
    size_t stray = 0;
    size_t pos = 2;
    while (pos < jpeg.size()) {
        // Anything up to the next marker is what the decoder would skip.
        const size_t next = jpeg.find(char(markerStart), pos);
        if (next == std::string_view::npos) return std::nullopt;
        stray += next - pos;
        pos = next;
        // A marker may be padded with any number of fill bytes.
        while (pos < jpeg.size() && byte(pos) == markerStart)
            ++pos;
        if (pos >= jpeg.size()) return std::nullopt;
        const unsigned char marker = byte(pos++);
        if (marker == 0x00) {
            // Between segments a zero after 0xFF marks no segment: the decoder skips both bytes.
            stray += pos - next;
            continue;
        }
        kept.push_back(char(markerStart));
        kept.push_back(char(marker));
        if (marker == startOfScan) {
            // From the scan on, the bytes are the decoder's to judge.
            if (stray == 0) return std::nullopt;
            kept.append(jpeg.substr(pos));
            return kept;
        }
        if (marker == endOfImage) return std::nullopt;
        if (standsAlone(marker)) continue;
        if (pos + 2 > jpeg.size()) return std::nullopt;
        const size_t length = size_t(byte(pos)) << 8 | byte(pos + 1);
        if (length < 2 || pos + length > jpeg.size()) return std::nullopt;
        kept.append(jpeg.substr(pos, length));
        pos += length;
    }
    return std::nullopt;
}
