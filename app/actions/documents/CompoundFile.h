#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads the streams of a compound file (the container of Word 97–2003 documents and of encrypted
// Office Open XML files) held in memory; the bytes must outlive the reader. Damaged or hostile
// tables end a read instead of looping: every sector chain is bounded by the file's size.
class CompoundFile {
public:
    // Whether the bytes start with a compound file's signature.
    static bool recognises(std::string_view bytes);

    // Reads the header and the directory. Nothing when the bytes are no readable compound file.
    static std::optional<CompoundFile> open(std::string_view bytes);

    // Whether the directory holds a stream of that name, in any case: names are compared as the
    // format's own tree orders them.
    bool has(const std::string& name) const { return find(name) != nullptr; }
    // Up to `limit` first bytes of a named stream; nothing when there is no such stream or its
    // sectors cannot be followed.
    std::optional<std::string> read(const std::string& name, std::size_t limit) const;

private:
    struct Entry {
        std::string name; // as ASCII; other characters become '?'
        int type = 0;     // 2 = stream
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };
    explicit CompoundFile(std::string_view bytes) : bytes_(bytes) {}
    std::optional<std::string> chain(std::uint32_t start, std::size_t limit) const;
    std::optional<std::string> miniChain(std::uint32_t start, std::size_t limit) const;
    const Entry* find(const std::string& name) const;

    std::string_view bytes_;
    std::uint32_t sectorSize_ = 512;
    std::uint32_t miniCutoff_ = 4096;
    std::uint32_t miniFatStart_ = 0;
    std::vector<std::uint32_t> fat_;
    std::vector<Entry> entries_;
};
