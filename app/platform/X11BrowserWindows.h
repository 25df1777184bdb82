#pragma once
#include "core/Keyboard.h"
#include "media/BrowserWindows.h"

#include <map>
#include <memory>
#include <mutex>

typedef struct _XDisplay Display;

// Browsers and their windows on an X11 desktop. A browser is known by its desktop-file id (its
// Debian, vendor, Flatpak and Snap names); a running application is a client window of the window
// manager's list whose process (`_NET_WM_PID`) belongs to that desktop entry. Key presses are
// "trusted" where `keyboard` can post them; they are typed through it when the browser's window has
// the focus, and otherwise sent to that window alone. The focused element's role comes from the accessibility
// bus (AT-SPI2), on a thread of its own, with a bound on time and on the elements it visits.
class X11BrowserWindows : public BrowserWindows {
public:
    explicit X11BrowserWindows(std::shared_ptr<Keyboard> keyboard);
    ~X11BrowserWindows() override;
    X11BrowserWindows(const X11BrowserWindows&) = delete;
    X11BrowserWindows& operator=(const X11BrowserWindows&) = delete;

    // The browser identifier that a desktop-file id names, or none.
    static std::optional<std::string> browserFor(const std::string& appId);

    std::optional<std::string> browser(const std::string& appId) const override;
    bool trusted() const override;
    void askForTrust() override {} // the X server has no such question
    std::optional<Window> window(const std::string& appId) override;
    std::optional<std::string> title(const Window& window) override;
    void focusedRole(const Window& window,
                     std::function<void(std::optional<std::string> role)> done) override;
    void pressWithShift(const Window& window, std::uint16_t keyCode) override;

private:
    std::optional<std::string> appIdOf(int pid);

    std::shared_ptr<Keyboard> keyboard_;
    Display* display_ = nullptr;
    std::map<int, std::optional<std::string>> pidApps_;
};
