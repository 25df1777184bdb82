#pragma once
#include <filesystem>
#include <optional>

// The user's folders by the XDG base-directory and user-dirs rules.
namespace xdg {
std::filesystem::path home();
std::filesystem::path configHome(); // $XDG_CONFIG_HOME or ~/.config
std::filesystem::path dataHome();   // $XDG_DATA_HOME or ~/.local/share
// The Downloads folder named in user-dirs.dirs (XDG_DOWNLOAD_DIR), else ~/Downloads; none when that
// folder does not exist.
std::optional<std::filesystem::path> downloads();
} // namespace xdg
