#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tunebridge {

// Texts read from a player (title, artist, names) are kept to this many bytes: far more than the
// notch shows, while a player that publishes megabytes of title costs nothing once a second.
inline constexpr std::size_t textLimit = 4096;

// `text` (UTF-8) cut to at most `limit` bytes at the end of a character, never inside one.
std::string boundedText(std::string_view text, std::size_t limit = textLimit);

} // namespace tunebridge
