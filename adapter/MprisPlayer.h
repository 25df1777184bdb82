#pragma once
#include "BusHandles.h"
#include "Command.h"
#include "DesktopEntries.h"
#include "MprisProperties.h"
#include "PlayerChoice.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tunebridge {

// What every player shares: the bus, the installed applications, a clock of status changes and
// the hook that tells the adapter to read the state again.
struct PlayerContext {
    sd_bus* bus = nullptr;
    const DesktopEntries* entries = nullptr;
    std::function<std::uint64_t()> nextStamp;
    std::function<void()> changed;
};

// One MPRIS player on the bus, known by its well-known name, with what was last read from it. All
// calls are asynchronous and time out, so a player that hangs or vanishes holds nothing up; dropping
// the object cancels whatever it still waits for.
class MprisPlayer {
public:
    MprisPlayer(PlayerContext& context, std::string name, std::string owner);
    MprisPlayer(const MprisPlayer&) = delete;
    MprisPlayer& operator=(const MprisPlayer&) = delete;

    // The first reads: the player interface, then the application's name and identifier.
    void start();
    // Reads the player interface again, unless the previous read is still out.
    void refresh();
    // A PropertiesChanged signal from this player, positioned after the interface name.
    void apply(const std::string& interface, sd_bus_message* signal);
    // Play/pause, next or previous on this player; the reply is not awaited.
    void send(Command command);

    const std::string& name() const { return name_; }
    const std::string& owner() const { return owner_; }
    // Everything needed for a state line has been read (or given up on).
    bool ready() const;
    PlayerCandidate candidate() const;
    PlaybackStatus status() const { return status_; }
    const TrackInfo& track() const { return track_; }
    const std::string& app() const { return app_; }
    const std::string& bundle() const { return bundle_; }

private:
    static int onPlayerReply(sd_bus_message* m, void* self, sd_bus_error*);
    static int onRootReply(sd_bus_message* m, void* self, sd_bus_error*);
    static int onPidReply(sd_bus_message* m, void* self, sd_bus_error*);
    void readRoot();
    void learnOwner(sd_bus_message* reply);
    void update(const PlayerProperties& properties);
    void update(const RootProperties& properties);
    bool needsPid() const;
    void resolveApp();

    PlayerContext& context_;
    std::string name_;
    std::string owner_;

    PlaybackStatus status_ = PlaybackStatus::stopped;
    std::uint64_t stamp_ = 0;
    TrackInfo track_;
    std::string identity_, desktopEntry_;
    // From the owner's process, when the player does not say who it is.
    std::string processEntry_, processName_;
    std::string app_, bundle_, bundleName_;
    std::optional<std::string> namedBundle_;

    bool playerRead_ = false, rootRead_ = false, pidRead_ = false;
    SlotHandle playerCall_, rootCall_, pidCall_;
};

} // namespace tunebridge
