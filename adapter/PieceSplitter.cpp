#include "PieceSplitter.h"

namespace tunebridge {

void PieceSplitter::feed(std::string_view bytes, const std::function<void(std::string_view)>& piece) {
    for (char c : bytes) {
        pending_ += c;
        if (c == '\n' || pending_.size() == pieceBytes) {
            piece(pending_);
            pending_.clear();
        }
    }
}

void PieceSplitter::finish(const std::function<void(std::string_view)>& piece) {
    if (!pending_.empty()) piece(pending_);
    pending_.clear();
}

} // namespace tunebridge
