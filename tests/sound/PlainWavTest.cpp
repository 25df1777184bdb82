#include "actions/sound/PlainWav.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {
std::string little(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = 0; i < bytes; ++i)
        s += char((v >> (8 * i)) & 0xff);
    return s;
}

struct Header {
    std::uint16_t tag = 1, channels = 2, bits = 16;
    bool listChunk = false;    // an INFO list between the format and the data
    bool dataFirst = false;    // the data chunk before the format chunk
    std::uint32_t missing = 0; // bytes of sound the data chunk announces but the file lacks
    std::string riff = "RIFF";
};

std::string wav(const Header& h) {
    const std::uint32_t rate = 44100, align = h.channels * (h.bits / 8);
    const std::string fmt = "fmt " + little(16, 4) + little(h.tag, 2) + little(h.channels, 2) +
                            little(rate, 4) + little(rate * align, 4) + little(align, 2) + little(h.bits, 2);
    const std::string sound(64 * align, '\x10');
    const std::string data = "data" + little(std::uint32_t(sound.size()) + h.missing, 4) + sound;
    const std::string list = "LIST" + little(5, 4) + "INFOx" + '\0'; // odd length, padded
    std::string body = h.dataFirst ? data + fmt : fmt + (h.listChunk ? list : "") + data;
    return h.riff + little(std::uint32_t(body.size() + 4), 4) + "WAVE" + body;
}
} // namespace

TEST(PlainWav, OnlyComplete16BitPCMInOneOrTwoChannelsIsPlain) {
    struct Case {
        const char* name;
        Header header;
        bool plain;
    } cases[] = {
        {"16-bit stereo", {}, true},
        {"16-bit mono", {.channels = 1}, true},
        {"with an odd-length list chunk first", {.listChunk = true}, true},
        {"24-bit", {.bits = 24}, false},
        {"float", {.tag = 3, .bits = 32}, false},
        {"extensible", {.tag = 0xfffe}, false},
        {"six channels", {.channels = 6}, false},
        {"cut short", {.missing = 100}, false},
        {"data before format", {.dataFirst = true}, false},
        {"big-endian RIFX", {.riff = "RIFX"}, false},
    };
    TempDir dir;
    for (auto& c : cases) {
        const auto file = dir / "sound.wav";
        writeText(file, wav(c.header));
        EXPECT_EQ(isPlain16BitWav(file), c.plain) << c.name;
    }
    writeText(dir / "short.wav", "RIFF");
    EXPECT_FALSE(isPlain16BitWav(dir / "short.wav"));
    EXPECT_FALSE(isPlain16BitWav(dir / "missing.wav"));
}
