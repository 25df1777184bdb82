#pragma once
#include <optional>
#include <string>

// An application as the desktop knows it: its identifier (the desktop-file id, else its GTK
// application id or window class) and its display name (empty when it has none).
struct RunningApplication {
    std::string id;
    std::string name;
    bool operator==(const RunningApplication&) const = default;
};

// The application whose window is in front. Main thread only; a quick read.
class FrontApplication {
public:
    virtual ~FrontApplication() = default;
    virtual std::optional<RunningApplication> front() = 0;
};
