#include "CommandLine.h"
#include "ModuleLoader.h"
#include "modules/ModuleEntry.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

// The entry loads only what the work needs: for `--run`, the converters of the first file's kind;
// otherwise the application (which `--snapshot` is part of).
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    if (launchMode(args) == LaunchMode::run) {
        const std::string module = converterModule(fileKind(std::filesystem::absolute(args[3])));
        if (module.empty()) {
            std::cout << noActionLine(args[2], {}) << std::endl;
            return 2;
        }
        auto run = reinterpret_cast<RunEntry>(moduleEntry(module, runEntryName));
        if (!run) {
            std::cout << "FAILED: Couldn't load the " << module << " converters" << std::endl;
            return 1;
        }
        std::exit(run(argc, argv));
    }
    auto app = reinterpret_cast<MainEntry>(moduleEntry("app", mainEntryName));
    if (!app) return 1;
    std::exit(app(argc, argv));
}
