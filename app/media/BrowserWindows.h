#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What the web-player skip needs of the desktop: which running browser plays, its window, what has
// the keyboard inside it, and a key press delivered to that window alone.
class BrowserWindows {
public:
    // A top-level window of a running application.
    struct Window {
        std::uint64_t id = 0;
        int pid = 0;
    };

    virtual ~BrowserWindows() = default;

    // The browser's own identifier when `appId` (a desktop-file id, as the players report it) is one
    // of the known browsers; none for any other application.
    virtual std::optional<std::string> browser(const std::string& appId) const = 0;
    // Whether synthetic key presses can be made at all.
    virtual bool trusted() const = 0;
    // Asks the user for the right to make key presses, where the desktop has such a question.
    virtual void askForTrust() = 0;
    // The window of the first running application with that desktop-file id that has the input
    // focus, else its first mapped normal window; none when it does not run or shows no window.
    virtual std::optional<Window> window(const std::string& appId) = 0;
    // The window's title; none when it cannot be read.
    virtual std::optional<std::string> title(const Window& window) = 0;
    // The role of the element that has the keyboard inside the application of `window`, read off the
    // main thread; `done` gets it on the main thread, or none when it cannot be read.
    virtual void focusedRole(const Window& window,
                             std::function<void(std::optional<std::string> role)> done) = 0;
    // Presses and releases the key with the given virtual key code with Shift held, delivered to
    // `window` and to no other window.
    virtual void pressWithShift(const Window& window, std::uint16_t keyCode) = 0;
};
