#include "Catalogue.h"

#include "core/Files.h"

#include <algorithm>

namespace fs = std::filesystem;

Offer filesOfFirstKind(const Urls& given) {
    Offer offer;
    if (given.empty()) return offer;
    Urls urls;
    for (auto& url : given)
        urls.push_back(withoutTrailingSeparators(url));
    offer.kind = fileKind(urls.front());
    for (auto& url : urls)
        if (fileKind(url) == offer.kind) offer.files.push_back(url);
    return offer;
}

bool allAre(const Urls& files, const std::string& ext) {
    return !files.empty() && std::all_of(files.begin(), files.end(),
                                         [&](const fs::path& f) { return files::lowerExtension(f) == ext; });
}
