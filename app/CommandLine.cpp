#include "CommandLine.h"

LaunchMode launchMode(const std::vector<std::string>& args) {
    if (args.size() >= 4 && args[1] == "--run") return LaunchMode::run;
    if (args.size() >= 3 && args[1] == "--snapshot") return LaunchMode::snapshot;
    return LaunchMode::application;
}

std::string noActionLine(const std::string& id, const std::vector<std::string>& offered) {
    std::string line = "no action '" + id + "'. available: ";
    for (size_t i = 0; i < offered.size(); ++i)
        line += (i ? ", " : "") + offered[i];
    return line;
}
