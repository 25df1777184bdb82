#include "WebPlayerSkip.h"

#include "MusicWatcher.h"
#include "core/MainQueue.h"

#include <algorithm>

namespace {
// The first `count` characters of UTF-8 text (code points; a broken byte counts as one).
std::string_view leadingCharacters(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return text.substr(0, i);
}
} // namespace

WebPlayerSkip::WebPlayerSkip(std::weak_ptr<MusicWatcher> watcher, std::shared_ptr<BrowserWindows> browsers)
    : watcher_(std::move(watcher)), browsers_(std::move(browsers)) {}

void WebPlayerSkip::install(const std::shared_ptr<MusicWatcher>& watcher,
                            std::shared_ptr<BrowserWindows> browsers) {
    auto skip = std::make_shared<WebPlayerSkip>(watcher, std::move(browsers));
    watcher->nextFallback = [skip](const std::optional<NowPlaying>& pressedOn) { skip->pressed(pressedOn); };
}

bool WebPlayerSkip::titleMatches(std::string_view windowTitle, std::string_view trackTitle) {
    return windowTitle.find("YouTube") != std::string_view::npos &&
           windowTitle.find(leadingCharacters(trackTitle, titlePrefix)) != std::string_view::npos;
}

void WebPlayerSkip::pressed(const std::optional<NowPlaying>& pressedOn, std::uint16_t key) {
    if (!pressedOn || !browsers_->browser(pressedOn->bundle)) return;
    Attempt attempt{pressedOn->title, pressedOn->bundle, key};
    MainQueue::shared().after(delay, [weak = weak_from_this(), attempt] {
        if (auto self = weak.lock()) self->check(attempt);
    });
}

void WebPlayerSkip::check(const Attempt& attempt) {
    auto watcher = watcher_.lock();
    if (!watcher) return;
    const auto& now = watcher->now();
    if (!now || now->title != attempt.title) return; // the skip worked, or the state moved on
    if (!browsers_->trusted()) {
        browsers_->askForTrust();
        return;
    }
    const auto window = browsers_->window(attempt.bundle);
    if (!window) return;
    const auto title = browsers_->title(*window);
    if (!title || !titleMatches(*title, attempt.title)) return;
    browsers_->focusedRole(*window, [browsers = browsers_, window = *window,
                                     key = attempt.key](std::optional<std::string> role) {
        if (role && std::find(typingRoles.begin(), typingRoles.end(), *role) != typingRoles.end()) return;
        browsers->pressWithShift(window, key);
    });
}
