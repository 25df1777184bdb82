#include "Catalogue.h"

#include "core/Files.h"

#include <algorithm>

namespace fs = std::filesystem;

Offer filesOfFirstKind(const Paths& given) {
    Offer offer;
    if (given.empty()) return offer;
    Paths paths;
    for (auto& path : given)
        paths.push_back(withoutTrailingSeparators(path));
    offer.kind = fileKind(paths.front());
    for (auto& path : paths)
        if (fileKind(path) == offer.kind) offer.files.push_back(path);
    return offer;
}

bool allAre(const Paths& files, const std::string& ext) {
    return !files.empty() && std::all_of(files.begin(), files.end(),
                                         [&](const fs::path& f) { return files::lowerExtension(f) == ext; });
}
