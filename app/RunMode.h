#pragma once
#include "actions/KindConversion.h"

#include <functional>
#include <string>
#include <vector>

// What a run prints and the status it ends with.
struct RunOutcome {
    std::string lines;
    int status = 0;
};
// Prints the outcome's lines and ends the process with its status at once: nothing is left to tear
// down once the last line is out.
[[noreturn]] void finishRun(const RunOutcome& outcome);

// Where the chosen conversion runs: the host calls `conversion` and ends the run with its outcome.
// By default the conversion runs straight away on the calling thread; documents are laid out with
// Qt's GUI classes and pass `underGuiApplication` (RunUnderGui.h) instead.
using RunHost = void (*)(int argc, char** argv, const std::function<RunOutcome()>& conversion);

// `--run ID FILE…` for the files of one kind: the catalogue's row ID for the files, carried out by
// `convert` (the converters of that kind). Prints each result path (status 0), "FAILED: " and the
// error (status 1), or the unknown-id line (status 2), then ends the process with that status.
//
// When the environment names a progress descriptor (QUILLABY_PROGRESS_FD=n, a pipe the caller
// opened), each progress report is written to it as a line "progress F" with F from 0 to 1.
[[noreturn]] void runMode(int argc, char** argv, KindConversion convert, RunHost host = nullptr);
