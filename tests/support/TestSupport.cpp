#include "TestSupport.h"

#include "core/Files.h"
#include "core/Uuid.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace testing_support {

TempDir::TempDir() {
    path_ = fs::temp_directory_path() / ("quillaby-test-" + Uuid::random().string());
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Read-only folders made by a test must not keep their contents alive.
    for (auto it = fs::recursive_directory_iterator(path_, ec); it != fs::recursive_directory_iterator();
         ++it)
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::vector<std::string> TempDir::list() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(path_))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
    try {
        return runChild(
            {.program = argv.at(0), .arguments = {argv.begin() + 1, argv.end()}, .environment = extraEnv});
    } catch (const std::system_error& e) {
        return {.status = -1, .out = {}, .err = e.what()};
    }
}

std::string firstLine(ChildProcess& child, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string text;
    char buffer[256];
    while (text.find('\n') == std::string::npos && child.output() >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return {};
        pollfd ready{child.output(), POLLIN, 0};
        if (::poll(&ready, 1, int(left.count())) <= 0) continue;
        const ssize_t n = ::read(child.output(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        text.append(buffer, size_t(n));
    }
    const size_t end = text.find('\n');
    return end == std::string::npos ? std::string() : text.substr(0, end);
}

void sh(const std::string& command) {
    int rc = std::system(command.c_str());
    ASSERT_EQ(rc, 0) << "fixture command failed: " << command;
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

fs::path stage() {
    // CTest names it; a test program run by hand finds it beside its own build folder (build/tests).
    const char* s = std::getenv("QUILLABY_STAGE");
    static const fs::path staged =
        s ? fs::absolute(s) : fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "stage";
    return staged;
}

ScopedVariable::ScopedVariable(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
}

ScopedVariable::~ScopedVariable() {
    if (old_)
        ::setenv(name_.c_str(), old_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

LockedFolder::LockedFolder(const fs::path& folder) : folder_(folder) {
    if (::geteuid() != 0) {
        std::error_code ec;
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove, ec);
        locked_ = !ec;
    } else {
        // Root writes through permission bits; the immutable flag stops root too, where the file
        // system has it.
        locked_ = std::system(("chattr +i " + quote(folder.string()) + " 2>/dev/null").c_str()) == 0;
    }
}

LockedFolder::~LockedFolder() {
    if (!locked_) return;
    if (::geteuid() != 0) {
        std::error_code ec;
        fs::permissions(folder_, fs::perms::owner_write, fs::perm_options::add, ec);
    } else if (std::system(("chattr -i " + quote(folder_.string())).c_str()) != 0) {
        // Nothing else to try: the temporary folder's removal reports what is left.
    }
}
fs::path quillabyExecutable() {
    return stage() / "bin" / "quillaby";
}

std::string linkedLibraries(const fs::path& file) {
    auto r = runProcess({"ldd", file.string()});
    return r.status == 0 ? r.out : std::string();
}

bool mapped(const std::string& name) {
    return readText("/proc/self/maps").find(name) != std::string::npos;
}

void writeText(const fs::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary);
    f << text;
}
std::string readText(const fs::path& p) {
    return files::read(p).value_or("");
}
} // namespace testing_support
