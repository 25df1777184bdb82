#pragma once
#include "actions/FileKind.h"

#include <string>

// The module holding the converters of one kind of file ("" for a kind without converters).
std::string converterModule(FileKind kind);

// The address of the entry `symbol` in the bundle's module `name` (lib/quillaby/Modules/<name>.so), loaded on
// first use; nullptr, with the loader's reason on standard error, when either is missing.
void* moduleEntry(const std::string& name, const char* symbol);
