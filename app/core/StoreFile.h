#pragma once
#include "FileWriter.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

// Reading the file a store keeps its whole state in, the same way for every store: a missing file is
// no state; a file that is there but can't be read, or whose bytes the store can't use, is also no
// state, and the shared file writer moves it aside under `label` ("todos (unreadable).json") before
// the store's first save replaces it, so a hand edit never costs the user what the file held.
namespace store_file {
inline constexpr const char* unreadable = "unreadable";

// The file's bytes; none when it is missing or can't be read (then it is kept aside as above). Stores
// read their file once, as the application starts: the temporary files that saves killed half-way
// left beside it (files::removeStaleSiblings) are removed then.
std::optional<std::string> read(const std::filesystem::path& file, const std::string& label = unreadable);

// Marks the file as one the store couldn't use: it is kept aside before it is first replaced.
void keepAside(const std::filesystem::path& file, const std::string& label = unreadable);

// What `decode` makes of the file's bytes; none when the file is missing, can't be read or `decode`
// answers none (in the last two cases it is kept aside).
template <class Decode>
auto load(const std::filesystem::path& file, Decode decode, const std::string& label = unreadable)
    -> decltype(decode(std::string())) {
    auto bytes = read(file, label);
    if (!bytes) return std::nullopt;
    auto value = decode(std::move(*bytes));
    if (!value) keepAside(file, label);
    return value;
}
} // namespace store_file
