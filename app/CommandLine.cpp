#include "CommandLine.h"

LaunchMode launchMode(const std::vector<std::string>& args) {
    if (args.size() >= 4 && args[1] == "--run") return LaunchMode::run;
    if (args.size() >= 3 && args[1] == "--snapshot") return LaunchMode::snapshot;
    return LaunchMode::application;
}
