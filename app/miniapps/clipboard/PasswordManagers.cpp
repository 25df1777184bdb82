/*
 * Holds the lower-case identifiers of known password managers and keyring viewers, exposes them as
 * a span, and matches an identifier against them after lowering it.
 */
#include "PasswordManagers.h"

#include "core/Ascii.h"

#include <algorithm>
#include <string>

namespace {
constexpr std::string_view ids[] = {
    // KeePassXC
    "org.keepassxc.keepassxc",
    "keepassxc",
    // Bitwarden
    "com.bitwarden.desktop",
    "bitwarden",
    // 1Password
    "com.onepassword.onepassword",
    "1password",
    // Proton Pass
    "me.proton.pass",
    "me.proton.pass.electron",
    "proton-pass",
    "proton pass",
    // Enpass
    "in.sinew.enpass-desktop",
    "in.sinew.enpass",
    "enpass",
    // NordPass
    "com.nordpass.nordpass",
    "nordpass",
    // LastPass
    "lastpass",
    // Dashlane
    "dashlane",
    // Passwords and Keys (Seahorse)
    "org.gnome.seahorse.application",
    "seahorse",
    // KWallet Manager
    "org.kde.kwalletmanager5",
    "kwalletmanager5",
};
} // namespace

std::span<const std::string_view> passwordManagerIds() {
    return ids;
}

bool isPasswordManager(std::string_view id) {
    // Lowering first makes "KeePassXC" match "keepassxc"; the comparison is otherwise exact, so a
    // longer id such as "bitwarden-beta" does not match.
    const std::string lowered = ascii::lowered(std::string(id));
    return std::find(std::begin(ids), std::end(ids), lowered) != std::end(ids);
}
