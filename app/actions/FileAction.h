#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using Paths = std::vector<std::filesystem::path>;
// A progress report: a fraction of the whole job from 0 to 1; may be called from any thread.
using Progress = std::function<void(double)>;

// One offered conversion: a row of the catalogue. `run`, where set, carries it out in this process;
// it blocks its (worker) thread until done and throws on failure. The catalogue's rows leave it
// empty: the application has them carried out by `quillaby --run` in a child (ConversionChild.h),
// which loads the converters of the files' kind.
struct FileAction {
    std::string id;
    std::string title;
    std::string symbol;
    std::function<Paths(const Paths& files, const Progress& progress)> run;
};
