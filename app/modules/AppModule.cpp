/*
 * Application module entry: picks snapshot mode or the normal application from the arguments.
 */
#include "CommandLine.h"
#include "ModuleEntry.h"
#include "shell/desktop/AppDelegate.h"
#include "shell/desktop/SnapshotMode.h"

#include <string>
#include <vector>

QUILLABY_MODULE_ENTRY int quillabyMain(int argc, char** argv) {
    // Copies argv into strings for launchMode and the two runners, which also get the raw
    // argc/argv.
    std::vector<std::string> args(argv, argv + argc);
    if (launchMode(args) == LaunchMode::snapshot) return snapshotMode(argc, argv, args);
    return runApplication(argc, argv, args);
}
