#pragma once
#include "core/ChildProcess.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QRect>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A program started in the background with its standard output read line by line; ended (SIGTERM,
// then SIGKILL) when the object goes.
class BackgroundProcess {
public:
    // `env` (NAME=value) in place of the variables it names; with `input`, its standard input is a
    // pipe that say() writes to (else it reads nothing).
    BackgroundProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      bool input = false);
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    bool started() const { return child_.has_value(); }
    // Waits until a line equal to `line` has been printed (now or earlier).
    bool waitForLine(const std::string& line, std::chrono::milliseconds timeout);
    // Every line printed so far, after reading for `settle` more.
    std::vector<std::string> lines(std::chrono::milliseconds settle);
    bool exited();
    // The wait status once it has ended; nothing while it runs.
    std::optional<int> status();
    pid_t pid() const { return child_ ? child_->pid() : -1; }
    void signal(int signal);
    // Writes `line` and a line break to its standard input.
    bool say(const std::string& line);

private:
    void readAvailable(int timeoutMs);
    int output() const;
    std::optional<ChildProcess> child_;
    std::string buffer_;
    std::vector<std::string> lines_;
};

// A window's place and state as the X server reports it.
struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool viewable = false;
    bool overrideRedirect = false;
    bool operator==(const WindowGeometry&) const = default;
};

// A private X server (Xvfb, 1280 × 800, which picks a free display itself) with a home folder of its
// own, for running the staged application and driving the pointer with XTest.
class DesktopSession {
public:
    DesktopSession();
    ~DesktopSession();
    bool ok() const { return xvfb_ && !display_.empty(); }
    const std::string& display() const { return display_; }

    // What programs on this display see in place of this process's variables: DISPLAY, HOME and the
    // XDG folders, then `extra`.
    std::vector<std::string> environment(const std::vector<std::string>& extra = {}) const;
    testing_support::ProcessResult run(const std::vector<std::string>& argv) const;
    std::unique_ptr<BackgroundProcess> start(const std::vector<std::string>& argv,
                                             const std::vector<std::string>& extraEnv = {}) const;
    // The same, with a pipe to its standard input (BackgroundProcess::say).
    std::unique_ptr<BackgroundProcess> startWithInput(const std::vector<std::string>& argv,
                                                      const std::vector<std::string>& extraEnv = {}) const;

    // The first mapped top-level window of WM_CLASS (instance, class), if any.
    std::optional<std::string> findWindow(const std::string& instance, const std::string& klass) const;
    // Waits up to `limit` for Quillaby's panel window and returns it; none when it never appears.
    std::optional<std::string> awaitPanel(std::chrono::seconds limit = std::chrono::seconds(30)) const;
    // Every mapped top-level window of WM_CLASS (instance, class).
    std::vector<std::string> findWindows(const std::string& instance, const std::string& klass) const;
    // The screen's pixels in `area` as the X server shows them (what a compositor composed, when
    // one runs); a null image when they cannot be read.
    QImage grab(const QRect& area) const;
    // Whether `window` takes the pointer's clicks at the screen point (x, y): inside it and inside its
    // input shape.
    bool takesClicksAt(const std::string& window, int x, int y) const;
    // Whether some client owns the selection `name`.
    bool selectionOwned(const std::string& name) const;
    std::optional<WindowGeometry> geometry(const std::string& window) const;
    std::string property(const std::string& window, const std::string& name) const;
    // xdotool with these arguments.
    void pointer(const std::vector<std::string>& args) const;
    // Whether some client holds the pointer (another could not take it now).
    bool pointerGrabbed() const;
    // Kills the X server at once, as a crash or a logout would end it.
    void killServer();

    const testing_support::TempDir& home() const { return home_; }

private:
    testing_support::TempDir home_;
    std::optional<ChildProcess> xvfb_;
    std::string display_;
};

// Polls `condition` every 50 ms until it holds or `timeout` passes; answers whether it held.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
// Polls `condition` for `period`; answers whether it held at every look.
bool throughout(const std::function<bool()>& condition, std::chrono::milliseconds period);
