#include "InMemoryZip.h"
#include "actions/documents/FormatError.h"
#include "actions/documents/OdtReader.h"

#include <cstddef>
#include <cstdint>

// The first byte chooses: the input as the whole package, or as its content.xml.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string package = (data[0] & 1) ? inMemoryZip({{"content.xml", input}}) : input;
    try {
        readOdt(package);
    } catch (const FormatError&) {
    }
    return 0;
}
