#pragma once
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {
// Points $XDG_DATA_HOME (and so the data folder) somewhere else for one test.
class DataHome {
public:
    explicit DataHome(const std::filesystem::path& p) {
        if (const char* old = std::getenv("XDG_DATA_HOME")) saved_ = old;
        ::setenv("XDG_DATA_HOME", p.c_str(), 1);
    }
    ~DataHome() {
        if (saved_)
            ::setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }
    DataHome(const DataHome&) = delete;

private:
    std::optional<std::string> saved_;
};
} // namespace testing_support
