#pragma once
#include "Reading.h"

#include <optional>
#include <string>

namespace tunebridge {

// Turns readings into state lines for the parent. It remembers the last line written and the last
// artwork key, so that a repeated state costs nothing on the pipe and each artwork goes out once.
class StateWriter {
public:
    // The line to write for this reading (ending in a line feed), or none when it must be suppressed.
    std::optional<std::string> lineFor(const Reading& reading);

    // "title|artist|size": tells artworks apart without comparing their bytes.
    static std::string artworkKey(const std::string& title, const std::string& artist, std::uint64_t size);

private:
    std::optional<std::string> lastLine_;
    std::optional<std::string> lastArtworkKey_;
};

// The single line written when no session bus can be reached.
inline constexpr const char* errorLine = "{\"error\":\"no MediaRemote\"}\n";

} // namespace tunebridge
