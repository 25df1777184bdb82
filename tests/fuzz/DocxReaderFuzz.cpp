#include "InMemoryZip.h"
#include "actions/documents/DocxReader.h"
#include "actions/documents/FormatError.h"

#include <cstddef>
#include <cstdint>

// The first byte chooses: the input as the whole package, or as its document part (with fixed
// styles and numbering parts beside it), so both the zip and the XML paths are explored.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string package = input;
    if (data[0] & 1)
        package = inMemoryZip(
            {{"word/document.xml", input},
             {"word/styles.xml", "<w:styles xmlns:w=\"w\"><w:style w:styleId=\"A\"><w:basedOn "
                                 "w:val=\"A\"/><w:rPr><w:b/></w:rPr></w:style></w:styles>"},
             {"word/numbering.xml", "<w:numbering xmlns:w=\"w\"><w:abstractNum w:abstractNumId=\"0\">"
                                    "<w:lvl w:ilvl=\"0\"><w:lvlText w:val=\"%1.%9\"/></w:lvl>"
                                    "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId "
                                    "w:val=\"0\"/></w:num></w:numbering>"}});
    try {
        readDocx(package);
    } catch (const FormatError&) {
    }
    return 0;
}
