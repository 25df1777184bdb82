#include "BundlePart.h"

#include <dlfcn.h>
#include <filesystem>
#include <iostream>

namespace bundle_part {
namespace {
// The parts sit beside this library wherever it was loaded from: the program's bundle, or the
// build's stage for the tests, which run from elsewhere.
std::filesystem::path folder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&address), &info) == 0 || !info.dli_fname) return {};
    return std::filesystem::path(info.dli_fname).parent_path() / "Parts";
}
} // namespace

void* address(const std::string& name, const char* symbol) {
    const auto file = folder() / (name + ".so");
    // Lazy binding: a part resolves only the functions it calls.
    void* part = ::dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    void* found = part ? ::dlsym(part, symbol) : nullptr;
    if (!found) std::cerr << "quillaby: " << ::dlerror() << std::endl;
    return found;
}
} // namespace bundle_part
