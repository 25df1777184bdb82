#pragma once
#include <iconv.h>
#include <map>
#include <string>
#include <string_view>

// Turns bytes of a legacy code page (Windows numbering: 1252, 932, 10000 for Mac Roman, …) into
// UTF-8 through iconv. Bytes the code page does not define become U+FFFD; an unknown code page
// reads as Windows-1252, the usual default of the formats that name code pages.
class CodePageDecoder {
public:
    CodePageDecoder() = default;
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    std::string decode(int codePage, std::string_view bytes);

private:
    iconv_t converter(int codePage);
    std::map<int, iconv_t> converters_;
};
