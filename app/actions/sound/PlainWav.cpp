#include "PlainWav.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace {
std::uint32_t little32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
std::uint16_t little16(const unsigned char* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}
} // namespace

bool isPlain16BitWav(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return false;
    std::ifstream in(file, std::ios::binary);
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), sizeof riff)) return false;
    if (std::string(reinterpret_cast<char*>(riff), 4) != "RIFF" ||
        std::string(reinterpret_cast<char*>(riff) + 8, 4) != "WAVE")
        return false;
    bool plainFormat = false;
    std::uintmax_t offset = sizeof riff;
    // Chunks in order; the format must come before the sound data.
    for (int chunks = 0; chunks < 64; ++chunks) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
        const std::string id(reinterpret_cast<char*>(head), 4);
        const std::uint32_t length = little32(head + 4);
        offset += sizeof head;
        if (id == "fmt ") {
            unsigned char fmt[16];
            if (length < sizeof fmt || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) return false;
            const auto tag = little16(fmt), channels = little16(fmt + 2), bits = little16(fmt + 14);
            const auto rate = little32(fmt + 4);
            const auto blockAlign = little16(fmt + 12);
            plainFormat = tag == 1 && (channels == 1 || channels == 2) && bits == 16 && rate > 0 &&
                          blockAlign == channels * 2;
            if (!plainFormat) return false;
            in.seekg(std::streamoff(length - sizeof fmt + (length & 1)), std::ios::cur);
        } else if (id == "data") {
            return plainFormat && length > 0 && offset + length <= size;
        } else {
            in.seekg(std::streamoff(length + (length & 1)), std::ios::cur);
        }
        offset += length + (length & 1);
        if (offset > size) return false;
    }
    return false;
}
