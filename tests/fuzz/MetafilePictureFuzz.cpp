#include "actions/documents/MetafilePicture.h"

#include <cstddef>
#include <cstdint>

// The first byte chooses the size the picture is shown at, so both the drawing's own size and a
// document's are explored.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    drawnMetafile(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), data[0]);
    return 0;
}
