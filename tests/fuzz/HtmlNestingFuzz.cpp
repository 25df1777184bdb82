#include "actions/documents/HtmlNesting.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    htmlNestingDepth(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
