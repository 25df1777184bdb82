#include "PdfFormHint.h"

#include "MappedFile.h"

#include <cstring>
#include <string>
#include <string_view>

namespace {
bool isDelimiterOrSpace(unsigned char c) {
    return std::strchr("()<>[]{}/%", c) || c == 0 || c == ' ' || c == '\t' || c == '\n' || c == '\f' ||
           c == '\r';
}

int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The name that starts after the '/' at `from`, its #xx escapes decoded; names longer than any we
// look for are cut (they can't be one of them).
std::string nameAt(std::string_view bytes, size_t from) {
    std::string name;
    for (size_t i = from; i < bytes.size() && name.size() < 16; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (isDelimiterOrSpace(c)) break;
        if (c == '#' && i + 2 < bytes.size() && hexValue(bytes[i + 1]) >= 0 && hexValue(bytes[i + 2]) >= 0) {
            name += char(hexValue(bytes[i + 1]) * 16 + hexValue(bytes[i + 2]));
            i += 2;
        } else {
            name += char(c);
        }
    }
    return name;
}
} // namespace

bool mayHaveForm(const std::filesystem::path& file) {
    const auto mapped = MappedFile::open(file);
    if (!mapped) return true;
    const std::string_view bytes = mapped->bytes();
    bool found = false;
    for (size_t at = bytes.find('/'); at != std::string_view::npos && !found; at = bytes.find('/', at + 1)) {
        const std::string name = nameAt(bytes, at + 1);
        found = name == "AcroForm" || name == "ObjStm";
    }
    return found;
}
