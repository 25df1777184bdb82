#pragma once
#include <string>

// Starts an installed application, or brings it forward when it runs and handles a second start
// that way, by the id that names it on this system.
class AppLauncher {
public:
    virtual ~AppLauncher() = default;
    // Returns at once; an id that names no application, or a start that fails, does nothing.
    virtual void open(const std::string& id) = 0;
};
