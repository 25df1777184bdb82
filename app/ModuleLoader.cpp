#include "ModuleLoader.h"

#include "core/Bundle.h"

#include <dlfcn.h>
#include <iostream>

std::string converterModule(FileKind kind) {
    switch (kind) {
    case FileKind::image:
        return "images";
    case FileKind::pdf:
        return "pdf";
    case FileKind::document:
        return "documents";
    case FileKind::video:
        return "video";
    case FileKind::audio:
        return "sound";
    case FileKind::other:
        break;
    }
    return "";
}

void* moduleEntry(const std::string& name, const char* symbol) {
    const auto file = bundle::root() / "Modules" / (name + ".so");
    // Lazy binding: a run resolves only the functions it calls.
    void* module = ::dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    void* address = module ? ::dlsym(module, symbol) : nullptr;
    if (!address) std::cerr << "quillaby: " << ::dlerror() << std::endl;
    return address;
}
