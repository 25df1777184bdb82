#pragma once
#include "actions/FileAction.h"

#include <functional>
#include <string>

// The progress of a `--run` for the caller that asked for it: when QUILLABY_PROGRESS_FD names an open
// descriptor, each report is written to it as one line "progress F" (F from 0 to 1, three decimals),
// and so are the run's other report lines (core/WorkReport.h); otherwise reports are dropped. Safe to
// call from any thread. `alsoTo`, when given, sees every line written there too.
Progress progressLines(std::function<void(const std::string& line)> alsoTo = {});
