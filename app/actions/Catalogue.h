#pragma once
#include "FileAction.h"
#include "FileKind.h"

// What a drop offers: the files of the first file's kind, that kind, and the actions in display order.
struct Offer {
    Urls files;
    FileKind kind = FileKind::other;
    std::vector<FileAction> actions;
};

// The action catalogue. Reads no file and never fails.
Offer actions(const Urls& urls);

// The files of the first file's kind and that kind, with no actions yet: what every kind's list of
// actions starts from.
Offer filesOfFirstKind(const Urls& urls);

// "Unless all are X": true only when there are files and every one has extension X, in any letter case.
bool allAre(const Urls& files, const std::string& ext);

// Runs a per-file conversion over every file, one after another, reporting (i + p) / n; results are
// joined in file order; the first failure ends the loop and passes on.
Urls each(const Urls& files, const Progress& progress,
          const std::function<Urls(const std::filesystem::path&, const Progress&)>& perFile);

// The same loop for conversions that report no progress.
Urls eachQuietly(const Urls& files,
                 const std::function<std::filesystem::path(const std::filesystem::path&)>& perFile);
