#include "StateWriter.h"

#include "core/Base64.h"

#include <nlohmann/json.hpp>

namespace tunebridge {

std::string StateWriter::artworkKey(const std::string& title, const std::string& artist, std::uint64_t size) {
    return title + "|" + artist + "|" + std::to_string(size);
}

std::optional<std::string> StateWriter::lineFor(const Reading& reading) {
    // nlohmann's object keeps its keys in a std::map, so the compact dump has them sorted and equal
    // states give byte-identical lines.
    nlohmann::json object = nlohmann::json::object();
    bool withArt = false;
    if (reading.title && !reading.title->empty()) {
        const std::string& title = *reading.title;
        object["title"] = title;
        object["artist"] = reading.artist;
        object["playing"] = reading.playing ? 1 : 0;
        object["app"] = reading.app;
        object["bundle"] = reading.bundle;
        const Artwork& art = reading.artwork;
        std::string key = artworkKey(title, reading.artist, art.size);
        object["artKey"] = key;
        if (key != lastArtworkKey_) {
            // Remembered before the size test, so an artwork over the limit is not tried again.
            lastArtworkKey_ = key;
            if (art.size >= 1 && art.size <= artworkLimit && art.bytes && art.bytes->size() == art.size) {
                object["art"] = base64::encode(*art.bytes);
                withArt = true;
            }
        }
    } else {
        // The reader drops its artwork on an empty state; when the same track comes back its
        // artwork must go out again.
        lastArtworkKey_.reset();
    }
    // Names from desktop files or /proc need not be valid UTF-8; replace bad bytes rather than fail.
    std::string line = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!withArt && line == lastLine_) return std::nullopt;
    // After an artwork line the state is repeated once without it, so the last line is forgotten.
    if (withArt)
        lastLine_.reset();
    else
        lastLine_ = line;
    line += '\n';
    return line;
}

} // namespace tunebridge
