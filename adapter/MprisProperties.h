#pragma once
#include "PlayerChoice.h"

#include <optional>
#include <string>
#include <systemd/sd-bus.h>

namespace tunebridge {

// The parts of a player's metadata the adapter reports. A title that is missing or not a string
// leaves `title` empty-handed; the artist is the first of xesam:artist (a plain string is accepted
// too); `artUrl` is mpris:artUrl when it is a string.
struct TrackInfo {
    std::optional<std::string> title;
    std::string artist;
    std::string artUrl;
    bool operator==(const TrackInfo&) const = default;
};

// Properties of org.mpris.MediaPlayer2.Player present in one message.
struct PlayerProperties {
    std::optional<PlaybackStatus> status;
    std::optional<TrackInfo> track;
};

// Properties of org.mpris.MediaPlayer2 present in one message.
struct RootProperties {
    std::optional<std::string> identity;
    std::optional<std::string> desktopEntry;
};

// Each reads a property dictionary (a{sv}) at the message's current position. Values of unexpected
// types are skipped; a negative result means the message itself was malformed.
int readPlayerProperties(sd_bus_message* m, PlayerProperties& out);
int readRootProperties(sd_bus_message* m, RootProperties& out);

} // namespace tunebridge
