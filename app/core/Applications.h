#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// Installed applications, found by the id that names them on this desktop (the desktop-file id), and
// described by the file that installs them (their desktop entry). Main thread only: each call is a
// quick read of local files, and starting an application returns at once.
class Applications {
public:
    virtual ~Applications() = default;
    // The description of the installed application named `id`; none when none is installed (or its
    // description cannot be used).
    virtual std::optional<std::filesystem::path> pathForApplication(const std::string& id) = 0;
    // A key of that description; none when it is absent.
    virtual std::optional<std::string> value(const std::filesystem::path& app, const std::string& key) = 0;
    // Whether a process of that application runs.
    virtual bool isRunning(const std::filesystem::path& app) = 0;
    // Starts that application; whether it starts is not checked.
    virtual void open(const std::filesystem::path& app) = 0;

    static Applications& shared();
    static void install(std::shared_ptr<Applications> applications);
};
