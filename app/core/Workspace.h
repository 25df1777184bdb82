#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The desktop's file manager and default applications. Both operations return at once; what the
// desktop then shows is its own affair. Main thread only.
class Workspace {
public:
    virtual ~Workspace() = default;
    // Shows the files selected in a file manager window.
    virtual void reveal(const std::vector<std::filesystem::path>& paths) = 0;
    // Opens the file with the application the desktop chose for its kind.
    virtual void open(const std::filesystem::path& path) = 0;
    // Opens a web address ("https://…") in the default browser.
    virtual void openURL(const std::string& url) = 0;

    static Workspace& shared();
    static void install(std::shared_ptr<Workspace> workspace);
};
