#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct ChildOutput {
    int status = -1; // exit status; -1 when killed by a signal
    std::string out;
    std::string err;
};

// The program's path as the shell would find it on PATH, or nothing.
std::optional<std::filesystem::path> findProgram(const std::string& name);

// Runs a program with an argument vector (no shell), standard input from /dev/null, and collects
// both outputs while it runs. Throws std::system_error when it cannot be started.
ChildOutput runChild(const std::filesystem::path& program, const std::vector<std::string>& arguments);
