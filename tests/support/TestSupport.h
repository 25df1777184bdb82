#pragma once
#include "core/ChildProcess.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {
namespace fs = std::filesystem;

// A fresh folder removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> list() const;

private:
    fs::path path_;
};

using ProcessResult = ChildOutput;
// Runs a program with arguments (no shell) and `extraEnv` (NAME=value) in place of the variables it
// names, and collects its output. One that cannot be started has status -1 and the reason as `err`.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {});
// The first line a child writes on its standard output (a pipe), without its line feed; empty when
// none comes within `timeout`.
std::string firstLine(ChildProcess& child, std::chrono::milliseconds timeout);
// Runs a shell command for fixtures; fails the test when it exits non-zero.
void sh(const std::string& command);
// Quotes a string for the shell.
std::string quote(const std::string& s);

// Sets an environment variable for as long as the object lives, then restores what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Makes a folder unwritable, for root too (the immutable flag), for as long as the object lives.
// `locked()` says whether it worked on this machine.
class LockedFolder {
public:
    explicit LockedFolder(const fs::path& folder);
    ~LockedFolder();
    LockedFolder(const LockedFolder&) = delete;
    bool locked() const { return locked_; }

private:
    fs::path folder_;
    bool locked_ = false;
};

// The staged bundle, as CTest passes it.
fs::path stage();
fs::path quillabyExecutable();
// Every library the loader brings in with a staged program, module or part, dependencies of
// dependencies included (ldd's list); "" when ldd can't tell.
std::string linkedLibraries(const fs::path& file);
// Whether this process has a file whose path contains `name` mapped (/proc/self/maps).
bool mapped(const std::string& name);

void writeText(const fs::path& p, const std::string& text);
std::string readText(const fs::path& p);
} // namespace testing_support
