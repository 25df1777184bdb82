#pragma once
#include "core/Applications.h"
#include "core/Keyboard.h"

#include <optional>
#include <string>

// What Quillaby knows of the maker's sibling application Scrivlet, which copies text from any part of
// the screen: how it is found, and the two ways it takes a capture request.
namespace scrivlet {

inline constexpr const char* id = "local.scrivlet.app";
// Where Scrivlet is usually installed; a file or folder there counts as installed too.
inline constexpr const char* location = "/Applications/Scrivlet.app";
// The key of Scrivlet's desktop entry that holds its bundle version, a decimal integer.
inline constexpr const char* versionKey = "X-Scrivlet-Bundle-Version";
// The notification that asks a running Scrivlet to capture.
inline constexpr const char* captureNotification = "local.scrivlet.capture";
// Versions above this take the notification; any other, and no version, takes the shortcut.
inline constexpr long long notificationVersion = 8;

// The capture shortcut of older versions.
inline KeyStroke shortcut() {
    return {"2", KeyStroke::control | KeyStroke::shift};
}

// Whether Scrivlet is installed: known under its id, or present at its usual location.
bool installed(Applications& applications);

// A bundle version as Scrivlet writes it: a whole decimal number, optionally signed; anything else
// (blank, "1.2", " 12", too large) is no version.
std::optional<long long> bundleVersion(const std::optional<std::string>& text);

} // namespace scrivlet
