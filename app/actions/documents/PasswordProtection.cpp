#include "PasswordProtection.h"

#include "CompoundFile.h"
#include "FormatError.h"
#include "ZipReader.h"

#include <cstdint>

namespace {
bool encryptedWordBinary(const CompoundFile& file) {
    // The file information block opens the WordDocument stream: its identifier 0xA5EC, then the
    // flags word at offset 10, whose bit 8 marks an encrypted (or obfuscated) document.
    const auto fib = file.read("WordDocument", 12);
    if (!fib || std::uint8_t((*fib)[0]) != 0xEC || std::uint8_t((*fib)[1]) != 0xA5) return false;
    const unsigned flags = std::uint8_t((*fib)[10]) | (unsigned(std::uint8_t((*fib)[11])) << 8);
    return flags & 0x0100;
}

bool encryptedOpenDocument(std::string_view bytes) {
    try {
        const auto manifest = ZipReader(bytes).read("META-INF/manifest.xml");
        return manifest && manifest->find("encryption-data") != std::string::npos;
    } catch (const FormatError&) {
        return false;
    }
}
} // namespace

bool isPasswordProtected(std::string_view bytes) {
    if (CompoundFile::recognises(bytes)) {
        const auto file = CompoundFile::open(bytes);
        if (!file) return false;
        if (file->has("EncryptedPackage")) return true;
        return encryptedWordBinary(*file);
    }
    if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)) return encryptedOpenDocument(bytes);
    return false;
}
