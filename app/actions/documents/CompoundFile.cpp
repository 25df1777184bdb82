#include "CompoundFile.h"

#include <algorithm>
#include <cctype>

namespace {
constexpr std::string_view signature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
constexpr std::uint32_t endOfChain = 0xFFFFFFFE;
constexpr std::uint32_t lastRegular = 0xFFFFFFFA;
constexpr std::size_t entrySize = 128;
constexpr std::size_t miniSectorSize = 64;

std::uint32_t le(std::string_view b, std::size_t at, int width) {
    std::uint32_t v = 0;
    if (at + width > b.size()) return endOfChain;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(b[at + i]);
    return v;
}
} // namespace

bool CompoundFile::recognises(std::string_view bytes) {
    return bytes.substr(0, signature.size()) == signature;
}

std::optional<CompoundFile> CompoundFile::open(std::string_view bytes) {
    if (!recognises(bytes) || bytes.size() < 512) return std::nullopt;
    CompoundFile file(bytes);
    const std::uint32_t shift = le(bytes, 0x1E, 2);
    if (shift != 9 && shift != 12) return std::nullopt;
    file.sectorSize_ = 1u << shift;
    file.miniCutoff_ = le(bytes, 0x38, 4);
    file.miniFatStart_ = le(bytes, 0x3C, 4);

    // The sectors of the allocation table: 109 in the header, the rest in a chain of their own.
    std::vector<std::uint32_t> fatSectors;
    for (std::size_t i = 0; i < 109; ++i) {
        const std::uint32_t s = le(bytes, 0x4C + 4 * i, 4);
        if (s <= lastRegular) fatSectors.push_back(s);
    }
    const std::size_t sectors = bytes.size() / file.sectorSize_;
    std::uint32_t difat = le(bytes, 0x44, 4);
    for (std::size_t hops = 0; difat <= lastRegular && hops < sectors; ++hops) {
        const std::size_t base = std::size_t(difat + 1) * file.sectorSize_;
        const std::size_t perSector = file.sectorSize_ / 4 - 1;
        for (std::size_t i = 0; i < perSector; ++i) {
            const std::uint32_t s = le(bytes, base + 4 * i, 4);
            if (s <= lastRegular) fatSectors.push_back(s);
        }
        difat = le(bytes, base + 4 * perSector, 4);
    }
    for (std::uint32_t s : fatSectors) {
        const std::size_t base = std::size_t(s + 1) * file.sectorSize_;
        if (base + file.sectorSize_ > bytes.size()) return std::nullopt;
        for (std::size_t i = 0; i < file.sectorSize_ / 4; ++i)
            file.fat_.push_back(le(bytes, base + 4 * i, 4));
    }

    const auto directory = file.chain(le(bytes, 0x30, 4), bytes.size());
    if (!directory) return std::nullopt;
    for (std::size_t at = 0; at + entrySize <= directory->size(); at += entrySize) {
        const std::string_view e = std::string_view(*directory).substr(at, entrySize);
        Entry entry;
        const std::uint32_t nameBytes = std::min<std::uint32_t>(le(e, 64, 2), 64);
        for (std::size_t i = 0; i + 1 < nameBytes; i += 2) {
            const std::uint32_t c = le(e, i, 2);
            if (c == 0) break;
            entry.name += c < 0x80 ? char(c) : '?';
        }
        entry.type = std::uint8_t(e[66]);
        entry.start = le(e, 116, 4);
        entry.size = le(e, 120, 4);
        file.entries_.push_back(std::move(entry));
    }
    if (file.entries_.empty()) return std::nullopt;
    return file;
}

std::optional<std::string> CompoundFile::chain(std::uint32_t start, std::size_t limit) const {
    std::string out;
    std::uint32_t s = start;
    for (std::size_t hops = 0; s <= lastRegular && out.size() < limit; ++hops) {
        const std::size_t base = std::size_t(s + 1) * sectorSize_;
        if (hops > fat_.size() || base + sectorSize_ > bytes_.size() || s >= fat_.size()) return std::nullopt;
        out.append(bytes_.substr(base, sectorSize_));
        s = fat_[s];
    }
    if (s != endOfChain && out.size() < limit) return std::nullopt;
    return out;
}

std::optional<std::string> CompoundFile::miniChain(std::uint32_t start, std::size_t limit) const {
    // Small streams live in 64-byte pieces of the root entry's stream, listed by their own table.
    const auto miniFatBytes = chain(miniFatStart_, bytes_.size());
    const auto container = chain(entries_.front().start, bytes_.size());
    if (!miniFatBytes || !container) return std::nullopt;
    const std::size_t count = miniFatBytes->size() / 4;
    std::string out;
    std::uint32_t s = start;
    for (std::size_t hops = 0; s <= lastRegular && out.size() < limit; ++hops) {
        const std::size_t base = std::size_t(s) * miniSectorSize;
        if (hops > count || s >= count || base + miniSectorSize > container->size()) return std::nullopt;
        out.append(container->substr(base, miniSectorSize));
        s = le(*miniFatBytes, 4 * std::size_t(s), 4);
    }
    return out;
}

const CompoundFile::Entry* CompoundFile::find(const std::string& name) const {
    // Names are compared without regard to case, as the format's own tree orders them: some
    // writers spell "WordDocument" in lower case.
    const auto same = [&](const std::string& other) {
        return other.size() == name.size() &&
               std::equal(other.begin(), other.end(), name.begin(), [](char a, char b) {
                   return std::toupper(static_cast<unsigned char>(a)) ==
                          std::toupper(static_cast<unsigned char>(b));
               });
    };
    for (auto& e : entries_)
        if (e.type == 2 && same(e.name)) return &e;
    return nullptr;
}

std::optional<std::string> CompoundFile::read(const std::string& name, std::size_t limit) const {
    const Entry* e = find(name);
    if (!e) return std::nullopt;
    const std::size_t wanted = std::size_t(std::min<std::uint64_t>(e->size, limit));
    auto bytes = e->size < miniCutoff_ ? miniChain(e->start, wanted) : chain(e->start, wanted);
    if (!bytes || bytes->size() < wanted) return std::nullopt;
    bytes->resize(wanted);
    return bytes;
}
