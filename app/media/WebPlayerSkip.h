#pragma once
#include "BrowserWindows.h"
#include "NowPlaying.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

class MusicWatcher;

// The skip for web players in a browser, which often ignore the system's "next" command: 0.7 s after
// the next button, if the track has not changed and the browser's window shows a YouTube page for
// it, Shift+N (the web player's shortcut for the next video) goes to that window — unless the user is
// typing in a text field there. Every failing step ends it silently.
//
// Main thread only. The watcher is held weakly, and so is the skip by its delayed check: a check that
// finds either gone does nothing.
class WebPlayerSkip : public std::enable_shared_from_this<WebPlayerSkip> {
public:
    static constexpr double delay = 0.7;
    static constexpr std::size_t titlePrefix = 12;
    // The virtual key code of the N key.
    static constexpr std::uint16_t keyN = 45;
    // Roles of the focused element that mean the user is typing.
    static constexpr std::array<std::string_view, 4> typingRoles{"AXTextField", "AXTextArea", "AXComboBox",
                                                                 "AXSearchField"};

    WebPlayerSkip(std::weak_ptr<MusicWatcher> watcher, std::shared_ptr<BrowserWindows> browsers);

    // Makes a skip for `watcher` and hands it the watcher's next button, which then keeps it.
    static void install(const std::shared_ptr<MusicWatcher>& watcher,
                        std::shared_ptr<BrowserWindows> browsers);

    // Right after "next" was sent, with the track as it was when the button was pressed.
    void pressed(const std::optional<NowPlaying>& pressedOn, std::uint16_t key = keyN);

    // Whether a window title names the track on a YouTube page: it holds "YouTube" and the first 12
    // characters of the track title (all of it when shorter), both case-sensitive.
    static bool titleMatches(std::string_view windowTitle, std::string_view trackTitle);

private:
    struct Attempt {
        std::string title;
        std::string bundle;
        std::uint16_t key;
    };
    void check(const Attempt& attempt);

    std::weak_ptr<MusicWatcher> watcher_;
    std::shared_ptr<BrowserWindows> browsers_;
};
