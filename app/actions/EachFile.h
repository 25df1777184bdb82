#pragma once
#include "FileAction.h"

#include <filesystem>
#include <functional>

// Runs a per-file conversion over every file, one after another, reporting (i + p) / n; results are
// joined in file order; the first failure ends the loop and passes on.
Paths each(const Paths& files, const Progress& progress,
           const std::function<Paths(const std::filesystem::path&, const Progress&)>& perFile);

// The same loop for conversions that report no progress.
Paths eachQuietly(const Paths& files,
                  const std::function<std::filesystem::path(const std::filesystem::path&)>& perFile);
