#include "MprisProperties.h"

#include "BoundedText.h"

#include <cstring>
#include <functional>

namespace tunebridge {
namespace {

// Walks a{sv}, handing each key to `onValue` with the message positioned before the variant. The
// handler reads the variant or leaves it; whatever it leaves is skipped.
int forEachEntry(sd_bus_message* m, const std::function<int(const char* key, const char* type)>& onValue) {
    int r = sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, "{sv}");
    if (r <= 0) return r < 0 ? r : -EINVAL;
    while ((r = sd_bus_message_enter_container(m, SD_BUS_TYPE_DICT_ENTRY, "sv")) > 0) {
        const char* key = nullptr;
        if ((r = sd_bus_message_read_basic(m, SD_BUS_TYPE_STRING, &key)) < 0) return r;
        const char* contents = nullptr;
        if ((r = sd_bus_message_peek_type(m, nullptr, &contents)) < 0) return r;
        // The key is copied: the handler moves the read position.
        std::string keyCopy = key;
        if ((r = sd_bus_message_enter_container(m, SD_BUS_TYPE_VARIANT, contents)) < 0) return r;
        if ((r = onValue(keyCopy.c_str(), contents)) < 0) return r;
        while ((r = sd_bus_message_at_end(m, false)) == 0)
            if ((r = sd_bus_message_skip(m, nullptr)) < 0) return r;
        if (r < 0) return r;
        if ((r = sd_bus_message_exit_container(m)) < 0) return r; // variant
        if ((r = sd_bus_message_exit_container(m)) < 0) return r; // dict entry
    }
    if (r < 0) return r;
    return sd_bus_message_exit_container(m);
}

// A string value, kept to `limit` bytes.
int readString(sd_bus_message* m, const char* type, std::optional<std::string>& out, std::size_t limit) {
    if (std::strcmp(type, "s") != 0) return 0;
    const char* s = nullptr;
    int r = sd_bus_message_read_basic(m, SD_BUS_TYPE_STRING, &s);
    if (r > 0) out = boundedText(s, limit);
    return r;
}

// A string value that is shown (a title, an artist, a name), kept to the texts' limit.
int readString(sd_bus_message* m, const char* type, std::optional<std::string>& out) {
    return readString(m, type, out, textLimit);
}

int readMetadata(sd_bus_message* m, TrackInfo& track) {
    return forEachEntry(m, [&](const char* key, const char* type) -> int {
        if (std::strcmp(key, "xesam:title") == 0) return readString(m, type, track.title);
        if (std::strcmp(key, "mpris:artUrl") == 0) {
            std::optional<std::string> url;
            // Whole: an address is not shown, and an artwork can come inline as a data: address of
            // megabytes.
            int r = readString(m, type, url, std::string::npos);
            track.artUrl = url.value_or("");
            return r;
        }
        if (std::strcmp(key, "xesam:artist") == 0) {
            std::optional<std::string> artist;
            int r = 0;
            if (std::strcmp(type, "as") == 0) {
                if ((r = sd_bus_message_enter_container(m, SD_BUS_TYPE_ARRAY, "s")) <= 0) return r;
                const char* first = nullptr;
                if ((r = sd_bus_message_read_basic(m, SD_BUS_TYPE_STRING, &first)) > 0)
                    artist = boundedText(first);
                if (r < 0) return r;
                while ((r = sd_bus_message_at_end(m, false)) == 0)
                    if ((r = sd_bus_message_skip(m, "s")) < 0) return r;
                if (r < 0) return r;
                if ((r = sd_bus_message_exit_container(m)) < 0) return r;
            } else {
                r = readString(m, type, artist);
            }
            track.artist = artist.value_or("");
            return r;
        }
        return 0;
    });
}

} // namespace

int readPlayerProperties(sd_bus_message* m, PlayerProperties& out) {
    return forEachEntry(m, [&](const char* key, const char* type) -> int {
        if (std::strcmp(key, "PlaybackStatus") == 0) {
            std::optional<std::string> status;
            int r = readString(m, type, status);
            out.status = parsePlaybackStatus(status.value_or(""));
            return r;
        }
        if (std::strcmp(key, "Metadata") == 0) {
            TrackInfo track;
            // Metadata of another type means no track.
            if (std::strcmp(type, "a{sv}") == 0) {
                int r = readMetadata(m, track);
                if (r < 0) return r;
            }
            out.track = std::move(track);
        }
        return 0;
    });
}

int readRootProperties(sd_bus_message* m, RootProperties& out) {
    return forEachEntry(m, [&](const char* key, const char* type) -> int {
        if (std::strcmp(key, "Identity") == 0) return readString(m, type, out.identity);
        if (std::strcmp(key, "DesktopEntry") == 0) return readString(m, type, out.desktopEntry);
        return 0;
    });
}

} // namespace tunebridge
