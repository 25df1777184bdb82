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

// While a conversion run sends its libraries' scratch files into a folder of its own (TMPDIR points
// there), this variable keeps the user's temporary folder.
inline constexpr const char* userTemporaryVariable = "QUILLABY_USER_TMPDIR";
// The user's temporary folder (TMPDIR, else /tmp), also during such a run: where results go when
// there is no Downloads folder.
std::filesystem::path temporaryFolder();
} // namespace xdg
