#include "MetafileFixtures.h"

namespace metafile_fixtures {
namespace {
std::string u16(unsigned v) {
    return {char(v & 0xFF), char((v >> 8) & 0xFF)};
}
std::string u32(std::uint32_t v) {
    return u16(v & 0xFFFF) + u16(v >> 16);
}
std::uint32_t colorRef(Rgb c) {
    return std::uint32_t(c.r) | std::uint32_t(c.g) << 8 | std::uint32_t(c.b) << 16;
}

// An EMF record: type, size, then its fields.
std::string emfRecord(std::uint32_t type, const std::string& fields) {
    return u32(type) + u32(std::uint32_t(8 + fields.size())) + fields;
}

// The header for `records` (which end with the end-of-file record).
std::string emfHeader(int width, int height, int frameWidth, int frameHeight, const std::string& records,
                      std::uint32_t count) {
    if (frameWidth == 0) frameWidth = width * 2540 / 96;
    if (frameHeight == 0) frameHeight = height * 2540 / 96;
    const std::uint32_t total = 88 + std::uint32_t(records.size());
    return emfRecord(1, u32(0) + u32(0) + u32(width - 1) + u32(height - 1)         // bounds, device pixels
                            + u32(0) + u32(0) + u32(frameWidth) + u32(frameHeight) // frame
                            + " EMF" + u32(0x10000) + u32(total) + u32(count + 1)  // version, bytes, records
                            + u16(2) + u16(0) + u32(0) + u32(0) + u32(0)    // handles, description, palette
                            + u32(1920) + u32(1080) + u32(508) + u32(286)); // device in pixels and mm
}

std::string emfFill(int width, int height, Rgb colour) {
    return emfRecord(39, u32(1) + u32(0) + u32(colorRef(colour)) + u32(0)) // CREATEBRUSHINDIRECT solid
           + emfRecord(37, u32(1))                                         // SELECTOBJECT brush
           + emfRecord(37, u32(0x80000008))                                // SELECTOBJECT null pen
           + emfRecord(43, u32(0) + u32(0) + u32(width) + u32(height));    // RECTANGLE
}

const std::string emfEnd = emfRecord(14, u32(0) + u32(16) + u32(20));

// A WMF record: size in 16-bit words, function, then its parameters.
std::string wmfRecord(unsigned function, const std::string& parameters) {
    return u32(std::uint32_t(3 + parameters.size() / 2)) + u16(function) + parameters;
}

std::string wmfRecords(int width, int height, Rgb colour) {
    return wmfRecord(0x0103, u16(8))                                       // SETMAPMODE anisotropic
           + wmfRecord(0x020B, u16(0) + u16(0))                            // SETWINDOWORG y, x
           + wmfRecord(0x020C, u16(height) + u16(width))                   // SETWINDOWEXT y, x
           + wmfRecord(0x02FC, u16(0) + u32(colorRef(colour)) + u16(0))    // CREATEBRUSHINDIRECT solid
           + wmfRecord(0x012D, u16(0))                                     // SELECTOBJECT brush
           + wmfRecord(0x02FA, u16(5) + u16(0) + u16(0) + u32(0))          // CREATEPENINDIRECT null
           + wmfRecord(0x012D, u16(1))                                     // SELECTOBJECT pen
           + wmfRecord(0x041B, u16(height) + u16(width) + u16(0) + u16(0)) // RECTANGLE b, r, t, l
           + wmfRecord(0x0000, "");                                        // EOF
}
} // namespace

std::string filledEmf(int width, int height, Rgb colour, int frameWidth, int frameHeight) {
    const std::string records = emfFill(width, height, colour) + emfEnd;
    return emfHeader(width, height, frameWidth, frameHeight, records, 5) + records;
}

std::string filledEmfWithText(int width, int height, Rgb colour, const std::u16string& text,
                              bool glyphIndices) {
    std::string characters;
    for (char16_t c : text)
        characters += u16(c);
    if (characters.size() % 4) characters += u16(0);
    std::string advances;
    for (size_t i = 0; i < text.size(); ++i)
        advances += u32(8);
    const std::uint32_t charactersAt = 76, advancesAt = charactersAt + std::uint32_t(characters.size());
    // EXTTEXTOUTW: bounds, graphics mode, scales; then where the text starts (top right, clear of
    // the middle and the corners a test looks at), its length, where its
    // characters are, options (0x10: glyph indices), clipping box, where its advances are.
    const std::string line =
        emfRecord(84, u32(0) + u32(0) + u32(width) + u32(height) + u32(1) + u32(0) + u32(0) +
                          u32(std::uint32_t(width * 6 / 10)) + u32(2) + u32(std::uint32_t(text.size())) +
                          u32(charactersAt) + u32(glyphIndices ? 0x10 : 0) + u32(0) + u32(0) + u32(0) +
                          u32(0) + u32(advancesAt) + characters + advances);
    const std::string records = emfFill(width, height, colour) + line + emfEnd;
    return emfHeader(width, height, 0, 0, records, 6) + records;
}

std::string filledWmf(int width, int height, Rgb colour) {
    const std::string records = wmfRecords(width, height, colour);
    const std::uint32_t words = std::uint32_t(9 + records.size() / 2);
    // type (on disk), header words, version 3.0, size in words, objects, largest record, unused
    return u16(1) + u16(9) + u16(0x300) + u32(words) + u16(2) + u32(8) + u16(0) + records;
}

std::string filledPlaceableWmf(int width, int height, Rgb colour) {
    // Key, handle, box (left, top, right, bottom), units an inch (72: points), reserved.
    std::string placeable =
        u32(0x9AC6CDD7) + u16(0) + u16(0) + u16(0) + u16(width) + u16(height) + u16(72) + u32(0);
    unsigned checksum = 0;
    for (size_t i = 0; i < placeable.size(); i += 2)
        checksum ^= unsigned(std::uint8_t(placeable[i])) | unsigned(std::uint8_t(placeable[i + 1])) << 8;
    return placeable + u16(checksum) + filledWmf(width, height, colour);
}
} // namespace metafile_fixtures
