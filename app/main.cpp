#include "CommandLine.h"
#include "RunMode.h"
#include "shell/desktop/AppDelegate.h"
#include "shell/desktop/SnapshotMode.h"

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    switch (launchMode(args)) {
    case LaunchMode::run:
        std::exit(runMode(argc, argv, args));
    case LaunchMode::snapshot:
        std::exit(snapshotMode(argc, argv, args));
    case LaunchMode::application:
        break;
    }
    return runApplication(argc, argv, args);
}
