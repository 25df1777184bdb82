#include "OldStyleJpegTiff.h"

namespace testing_support {
std::string oldStyleJpegTiff(const std::string& jpeg, int w, int h) {
    const auto u16 = [](unsigned v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
    const auto u32 = [&](unsigned v) { return u16(v & 0xFFFF) + u16(v >> 16); };
    struct Entry {
        unsigned tag, type, count, value;
    };
    const unsigned shortType = 3, longType = 4, entries = 13;
    const unsigned bitsAt = 8 + 2 + entries * 12 + 4, jpegAt = bitsAt + 6;
    const Entry table[entries] = {
        {256, shortType, 1, unsigned(w)},
        {257, shortType, 1, unsigned(h)},
        {258, shortType, 3, bitsAt},
        {259, shortType, 1, 6}, // old-style JPEG
        {262, shortType, 1, 6}, // YCbCr
        {273, longType, 1, jpegAt},
        {277, shortType, 1, 3},
        {278, shortType, 1, unsigned(h)},
        {279, longType, 1, unsigned(jpeg.size())},
        {512, shortType, 1, 1},
        {513, longType, 1, jpegAt},
        {514, longType, 1, unsigned(jpeg.size())},
        {530, shortType, 2, 2 | 2 << 16}, // subsampled 2 × 2
    };
    std::string tiff = std::string("II*\0", 4) + u32(8) + u16(entries);
    for (const auto& e : table)
        tiff += u16(e.tag) + u16(e.type) + u32(e.count) +
                (e.type == shortType && e.count == 1 ? u16(e.value) + u16(0) : u32(e.value));
    return tiff + u32(0) + u16(8) + u16(8) + u16(8) + jpeg;
}
} // namespace testing_support
