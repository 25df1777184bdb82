#include "EachFile.h"

namespace fs = std::filesystem;

Urls each(const Urls& files, const Progress& progress,
          const std::function<Urls(const fs::path&, const Progress&)>& perFile) {
    Urls results;
    const double n = double(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        auto part = perFile(files[i], [&progress, i, n](double p) {
            if (progress) progress((double(i) + p) / n);
        });
        results.insert(results.end(), part.begin(), part.end());
    }
    return results;
}

Urls eachQuietly(const Urls& files, const std::function<fs::path(const fs::path&)>& perFile) {
    Urls results;
    for (auto& file : files)
        results.push_back(perFile(file));
    return results;
}
