#include "AvifEncoder.h"

#include "UniformTypes.h"

#include <dlfcn.h>
#include <libheif/heif.h>

namespace {
bool askLibheif() {
    void* library = ::dlopen("libheif.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return false;
    // Kept loaded: its encoders register themselves once, and the answer does not change.
    auto haveEncoder = reinterpret_cast<decltype(&heif_have_encoder_for_format)>(
        ::dlsym(library, "heif_have_encoder_for_format"));
    return haveEncoder && haveEncoder(heif_compression_AV1);
}
} // namespace

bool avifEncoderPresent() {
    static const bool present = askLibheif() && uniform_types::known("image/avif");
    return present;
}
