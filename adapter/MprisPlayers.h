#pragma once
#include "BusHandles.h"
#include "Command.h"
#include "DesktopEntries.h"
#include "MprisPlayer.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tunebridge {

// Every org.mpris.MediaPlayer2.* name on the session bus, kept current from NameOwnerChanged and
// PropertiesChanged, and the choice of the now-playing player among them.
class MprisPlayers {
public:
    MprisPlayers(sd_bus* bus, std::function<void()> changed);
    MprisPlayers(const MprisPlayers&) = delete;
    MprisPlayers& operator=(const MprisPlayers&) = delete;

    // Watches the bus for players and lists those already there.
    int start();
    // The players present at start have been listed and read.
    bool ready() const;
    // Reads every player's state again.
    void refresh();
    // The now-playing player, or none.
    const MprisPlayer* nowPlaying() const { return chosen(); }
    // Sends a command to the now-playing player; without one the command has nowhere to go.
    void send(Command command);

private:
    static int onNameOwnerChanged(sd_bus_message* m, void* self, sd_bus_error*);
    static int onPropertiesChanged(sd_bus_message* m, void* self, sd_bus_error*);
    static int onListNames(sd_bus_message* m, void* self, sd_bus_error*);
    void add(const std::string& name, const std::string& owner);
    MprisPlayer* chosen() const;

    sd_bus* bus_;
    DesktopEntries entries_;
    std::uint64_t clock_ = 0;
    PlayerContext context_;
    std::map<std::string, std::unique_ptr<MprisPlayer>> players_;
    SlotHandle ownerMatch_, propertiesMatch_, listCall_;
    bool listed_ = false;
};

} // namespace tunebridge
