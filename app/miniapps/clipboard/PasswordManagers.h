#pragma once
#include <span>
#include <string_view>

// Password managers on Linux, by the names the desktop knows each by: its desktop-file ids, its GTK
// application id and its window class, all in lower case. The desktop's own keyring viewers
// (Seahorse, KWallet Manager) count as password managers too.
std::span<const std::string_view> passwordManagerIds();

// Whether an application's identifier names a password manager, compared without case.
bool isPasswordManager(std::string_view id);
