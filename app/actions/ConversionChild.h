#pragma once
#include "FileAction.h"
#include "FileKind.h"

#include <chrono>
#include <filesystem>
#include <string>

// Runs one conversion in a child process: `program --run ID FILE…` with a pipe on which the child
// writes its report lines (progress, signs of life, temporaries, outcome). A file that crashes a
// decoder then ends only the child. Blocks the calling (worker) thread until the child ends.
//
// - The child's results are returned; its failure message is thrown as an ActionError.
// - A child that dies by a signal or exits without an outcome, or says nothing for `silence`
//   (it is then killed with everything it started), fails with the message of a file that cannot
//   be read: "Couldn't open NAME" for a PDF, "Couldn't read NAME" otherwise, naming the file it was
//   working on. The temporaries it reported and left behind are removed.
struct ConversionChild {
    std::filesystem::path program;
    std::chrono::milliseconds silence{std::chrono::minutes(2)};

    Paths run(const std::string& id, FileKind kind, const Paths& files, const Progress& progress) const;
};

// The failure of a conversion that died on `file`: "Couldn't open NAME" for a PDF, "Couldn't read
// NAME" otherwise.
std::string unreadableMessage(FileKind kind, const std::filesystem::path& file);

// The file a run over `files` was working on at `progress` (the whole part of progress × count).
const std::filesystem::path& fileAtProgress(const Paths& files, double progress);

// The program of this process, which takes `--run`.
std::filesystem::path thisProgram();
