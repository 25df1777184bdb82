#include "AvifEncoder.h"

#include "UniformTypes.h"
#include "core/Detached.h"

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

enum class Answer { askNow, awaited, yes, no };

// Main thread only: the worker's answer arrives through the poster.
Answer& known() {
    static Answer answer = Answer::askNow;
    return answer;
}

// Main thread only, so that the worker holds nothing of the caller's.
std::function<void()>& whenOffered() {
    static std::function<void()> offered;
    return offered;
}
} // namespace

bool avifEncoderPresent() {
    static const bool present = askLibheif() && uniform_types::known("image/avif");
    return present;
}

void askAvifEncoderAhead(MainQueue::Poster poster, std::function<void()> offered) {
    if (known() != Answer::askNow) return;
    known() = Answer::awaited;
    whenOffered() = std::move(offered);
    const bool started = startDetached([poster] {
        const bool present = avifEncoderPresent();
        poster.post([present] {
            known() = present ? Answer::yes : Answer::no;
            const auto offered = std::move(whenOffered());
            whenOffered() = nullptr;
            if (present && offered) offered();
        });
    });
    // Without a thread the question is not asked here either: AVIF is left out rather than the main
    // thread held up.
    if (!started) known() = Answer::no;
}

bool avifOffered() {
    switch (known()) {
    case Answer::askNow:
        return avifEncoderPresent();
    case Answer::yes:
        return true;
    case Answer::awaited:
    case Answer::no:
        return false;
    }
    return false;
}
