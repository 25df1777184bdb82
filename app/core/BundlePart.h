#pragma once
#include <string>

// A piece of the converters that only some actions need, kept in a library of its own beside the
// core library (lib/quillaby/Parts/<name>.so) and loaded on its first use, so that the work that
// doesn't need it never loads the libraries it links. A part exports plain functions whose types
// both ends take from one header.
#define QUILLABY_PART_FUNCTION extern "C" __attribute__((visibility("default")))

namespace bundle_part {
// The address of the function `symbol` in part `name`; nullptr when either is missing, with the
// loader's reason on standard error.
void* address(const std::string& name, const char* symbol);

template <class Function> Function* function(const std::string& name, const char* symbol) {
    return reinterpret_cast<Function*>(address(name, symbol));
}
} // namespace bundle_part
