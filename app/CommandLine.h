#pragma once
#include <string>
#include <vector>

// The mode the program runs in, chosen from its arguments (index 0 is the program path).
enum class LaunchMode { run, snapshot, application };
LaunchMode launchMode(const std::vector<std::string>& args);

// The line `--run` prints for an id that is not offered for the files, listing the offered ids.
std::string noActionLine(const std::string& id, const std::vector<std::string>& offered);
