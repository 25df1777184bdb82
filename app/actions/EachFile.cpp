#include "EachFile.h"

namespace fs = std::filesystem;

Paths each(const Paths& files, const Progress& progress,
           const std::function<Paths(const fs::path&, const Progress&)>& perFile) {
    Paths results;
    const double n = double(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        auto part = perFile(files[i], [&progress, i, n](double p) {
            if (progress) progress((double(i) + p) / n);
        });
        results.insert(results.end(), part.begin(), part.end());
    }
    return results;
}

Paths eachQuietly(const Paths& files, const std::function<fs::path(const fs::path&)>& perFile) {
    Paths results;
    for (auto& file : files)
        results.push_back(perFile(file));
    return results;
}
