#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace tunebridge {

// Cuts the command stream into pieces the way a 64-byte line buffer reads it: a piece ends after a
// line feed, or after 63 bytes when no line feed came, so an overlong line becomes several pieces.
// Memory stays at one piece whatever the input.
class PieceSplitter {
public:
    static constexpr size_t pieceBytes = 63;

    // Feeds bytes as they were read; each complete piece is handed to `piece`.
    void feed(std::string_view bytes, const std::function<void(std::string_view)>& piece);
    // At end of input the bytes still held form a last piece.
    void finish(const std::function<void(std::string_view)>& piece);

private:
    std::string pending_;
};

} // namespace tunebridge
