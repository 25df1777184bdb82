#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace files {
namespace fs = std::filesystem;

// The last path component, as messages name files.
std::string name(const fs::path& p);
// The extension without its dot, lower-cased ("" when there is none).
std::string lowerExtension(const fs::path& p);

// Writes a new result through a temporary name in the destination's folder (same extension, so
// writers that choose the format by name still work) and moves it into place only when `write`
// returns; the move never replaces an existing file. On any failure the temporary file is removed
// and the error passes on.
void writeNew(const fs::path& destination, const std::function<void(const fs::path& temporary)>& write);

// Replaces (or creates) `destination` with `bytes` atomically: temporary file, flush, rename. The
// file gets `mode` (less the process's umask). Returns false when it could not.
bool replaceAtomically(const fs::path& destination, std::string_view bytes, unsigned mode = 0644);

// Writes `bytes` to `file` in place, creating it with `mode` (less the umask) when it is new. A file
// that could not be written whole is removed; returns false then.
bool writeFile(const fs::path& file, std::string_view bytes, unsigned mode = 0644);

// Renames `file` to a free name beside it that says why it was kept: "<stem> (<label>)<ext>", else
// " 2", " 3"… before the extension; an earlier kept copy is never replaced. Returns the new path, an
// empty path when there was no file, or nothing when it could not be renamed.
std::optional<fs::path> keepAside(const fs::path& file, const std::string& label);

// Removes the temporary siblings (temporarySibling) of `destination` that a write which never
// finished left behind: only names that pattern makes, and only those not changed for `age`, so the
// write another process is making right now is left alone.
void removeStaleSiblings(const fs::path& destination, std::chrono::seconds age = std::chrono::minutes(1));

// Creates `folder` with `mode` (less the umask) and any missing folders above it as usual; a folder
// that is there already keeps its mode. Errors are left to the folder's first use.
void createFolder(const fs::path& folder, unsigned mode);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> read(const fs::path& p);

// A fresh hidden name beside `destination` with the same extension.
fs::path temporarySibling(const fs::path& destination);

// `p` with a leading `home` folder written as "~" ("~/Downloads"); only a whole leading folder counts,
// so /home/ann2 is not under /home/ann. A home of "/" or "" abbreviates nothing.
std::string withTilde(const fs::path& p, const fs::path& home);
} // namespace files
