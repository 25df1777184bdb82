#pragma once
#include "actions/FileAction.h"
#include "actions/FileKind.h"

#include <functional>

// How the notch carries out a chosen action on files of one kind; called on a worker thread. The
// application hands the work to a child process, so that a file that crashes a decoder cannot end
// the notch. Until one is installed, an action runs in this process through its own `run`: only tests
// make such actions, since the catalogue's rows carry none (the notch links no converter).
using ActionPerformer = std::function<Paths(const FileAction& action, FileKind kind, const Paths& files,
                                            const Progress& progress)>;

void installActionPerformer(ActionPerformer performer);
ActionPerformer actionPerformer();
