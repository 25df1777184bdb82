#include "CodePageDecoder.h"

#include <cerrno>
#include <set>

namespace {
const iconv_t none = iconv_t(-1);

std::string iconvName(int codePage) {
    switch (codePage) {
    case 10000:
        return "MACINTOSH";
    case 65001:
        return "UTF-8";
    case 20127:
        return "ASCII";
    default:
        return "CP" + std::to_string(codePage);
    }
}
} // namespace

CodePageDecoder::~CodePageDecoder() {
    // Unknown code pages share the Windows-1252 converter: close each converter once.
    std::set<iconv_t> open;
    for (auto& [page, cd] : converters_)
        if (cd != none) open.insert(cd);
    for (iconv_t cd : open)
        iconv_close(cd);
}

iconv_t CodePageDecoder::converter(int codePage) {
    auto found = converters_.find(codePage);
    if (found != converters_.end()) return found->second;
    iconv_t cd = iconv_open("UTF-8", iconvName(codePage).c_str());
    if (cd == none && codePage != 1252) cd = converter(1252);
    converters_[codePage] = cd;
    return cd;
}

std::string CodePageDecoder::decode(int codePage, std::string_view bytes) {
    std::string out;
    iconv_t cd = converter(codePage);
    if (cd == none) {
        // No iconv tables at all: keep ASCII, mark the rest.
        for (char c : bytes)
            out += (static_cast<unsigned char>(c) < 0x80) ? std::string(1, c) : "\uFFFD";
        return out;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, size_t(outPtr - buffer));
        if (rc == size_t(-1)) {
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL: an undefined or incomplete sequence; step over one byte.
            out += "\uFFFD";
            ++in;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}
