#include "CommandLine.h"
#include "RunMode.h"

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    switch (launchMode(args)) {
    case LaunchMode::run:
        std::exit(runMode(argc, argv, args));
    case LaunchMode::snapshot:
    case LaunchMode::application:
        break;
    }
    return 0;
}
