#pragma once
#include "FileAction.h"

#include <stdexcept>
#include <string>

// How the converters of one kind carry out the catalogue's row `id` on files of that kind: blocks
// until done and throws on failure (an ActionError for what the conversion detects itself).
using KindConversion = Paths (*)(const std::string& id, const Paths& files, const Progress& progress);

// What a kind's conversion throws for an id that none of its kind's rows has: a caller's mistake,
// since callers take the id from the catalogue.
[[noreturn]] inline void noSuchConversion(const std::string& id) {
    throw std::invalid_argument("No conversion \"" + id + "\" for these files");
}
