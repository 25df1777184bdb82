/*
 * Checks that withoutStrayHeaderBytes drops stray bytes found between segments before the first
 * scan. Cases are built from hand-made segments and compared in one table. It returns the repaired
 * bytes only when it removed something, and nullopt when there is nothing to remove or the input
 * can't be walked.
 */
#include "actions/images/JpegHeader.h"

#include <gtest/gtest.h>

namespace {
std::string segment(char marker, const std::string& payload) {
    // The length field counts its own two bytes and is stored high byte first, so "JFIF" gives 6,
    // written as 0x00 0x06.
    const size_t length = payload.size() + 2;
    return std::string{'\xFF', marker, char(length >> 8), char(length & 0xFF)} + payload;
}

const std::string soi = "\xFF\xD8";
const std::string app0 = segment('\xE0', "JFIF");
// A 65-byte payload gives a length of 67.
const std::string dqt = segment('\xDB', std::string(65, '\x01'));
// A scan header and entropy-coded data holding an escaped 0xFF and a restart marker.
const std::string scan =
    segment('\xDA', std::string(10, '\x00')) + "\x12\xFF\x00\x34\xFF\xD0\x56" + "\xFF\xD9";
} // namespace

// In the fill-byte case, app0.substr(1) drops app0's leading 0xFF, so the second 0xFF in
// "\xFF\xFF" starts the marker and the first is fill. The scan case cuts at 14, the 4-byte header
// plus 10 payload bytes, so 0x99 lands in entropy-coded data.
TEST(JpegHeaderTest, TakesOutOnlyStrayBytesBeforeTheFirstScan) {
    struct Case {
        const char* what;
        std::string in;
        std::optional<std::string> out;
    } cases[] = {
        {"nothing stray", soi + app0 + dqt + scan, std::nullopt},
        {"bytes before a table", soi + app0 + "\x42" + dqt + scan, soi + app0 + dqt + scan},
        {"bytes before the first segment and fill bytes",
         soi + "\x01\x02\xFF\xFF" + app0.substr(1) + dqt + scan, soi + app0 + dqt + scan},
        {"an escaped zero and bytes before a table",
         soi + app0 + std::string("\xFF\x00\x00\x02", 4) + dqt + scan, soi + app0 + dqt + scan},
        {"bytes inside the scan are the decoder's",
         soi + app0 + dqt + scan.substr(0, 14) + "\x99" + scan.substr(14), std::nullopt},
        {"not a JPEG", "\x89PNG\r\n\x1A\n" + app0, std::nullopt},
        {"a segment longer than the file", soi + "\x42" + app0.substr(0, 3), std::nullopt},
        {"no scan at all", soi + "\x42" + app0 + dqt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withoutStrayHeaderBytes(c.in), c.out) << c.what;
}
