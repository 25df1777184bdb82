#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct zip;

// Reads the entries of a zip archive held in memory (the bytes must outlive the reader). An entry
// that unpacks to more than `entryLimit` bytes (256 MB unless a test wants a bomb it can make
// quickly) is refused whatever its headers claim, so a small archive cannot make us hold gigabytes.
class ZipReader {
public:
    static constexpr std::uint64_t maxEntrySize = std::uint64_t(256) << 20;

    // Throws FormatError when the bytes are not a readable zip archive.
    explicit ZipReader(std::string_view bytes, std::uint64_t entryLimit = maxEntrySize);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool contains(const std::string& name) const;
    // The entry's bytes, or nothing when there is no such entry. Throws FormatError when the entry
    // is damaged or too large.
    std::optional<std::string> read(const std::string& name) const;

private:
    zip* archive_ = nullptr;
    std::uint64_t entryLimit_;
};
