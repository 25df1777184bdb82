#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tunebridge {

// Artwork sent to the parent is capped before encoding: 3,999,999 bytes is the largest that goes out.
inline constexpr std::uint64_t artworkLimit = 3'999'999;

// The artwork of one reading: its true size in bytes (0 without artwork) and the bytes themselves,
// loaded only when the size is within the limit.
struct Artwork {
    std::uint64_t size = 0;
    std::shared_ptr<const std::string> bytes;
};

// One reading of the now-playing state. No title (or an empty one) means nothing is playing.
struct Reading {
    std::optional<std::string> title;
    std::string artist;
    bool playing = false;
    std::string app;
    std::string bundle;
    Artwork artwork;
};

} // namespace tunebridge
