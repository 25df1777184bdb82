#pragma once

// In-application notification names for NotificationCenter::shared(), posted on the main thread
// with nothing attached.

// A panel's text field or editor was clicked: the shell makes the notch panel the key window so
// that typing reaches it.
inline constexpr char notchWantsKeyboard[] = "notchWantsKeyboard";
// The settings page asks the shell to run the same update check as the status menu's item.
inline constexpr char notchCheckForUpdates[] = "notchCheckForUpdates";
