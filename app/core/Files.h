#pragma once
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

// Replaces (or creates) `destination` with `bytes` atomically: temporary file, flush, rename.
// Returns false when it could not.
bool replaceAtomically(const fs::path& destination, std::string_view bytes);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> read(const fs::path& p);

// A fresh hidden name beside `destination` with the same extension.
fs::path temporarySibling(const fs::path& destination);

// `p` with a leading `home` folder written as "~" ("~/Downloads"); only a whole leading folder counts,
// so /home/ann2 is not under /home/ann. A home of "/" or "" abbreviates nothing.
std::string withTilde(const fs::path& p, const fs::path& home);
} // namespace files
