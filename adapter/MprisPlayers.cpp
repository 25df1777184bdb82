#include "MprisPlayers.h"

#include <string_view>
#include <vector>

namespace tunebridge {
namespace {

constexpr std::string_view playerPrefix = "org.mpris.MediaPlayer2.";

bool isPlayerName(std::string_view name) {
    return name.size() > playerPrefix.size() && name.substr(0, playerPrefix.size()) == playerPrefix;
}

} // namespace

MprisPlayers::MprisPlayers(sd_bus* bus, std::function<void()> changed)
    : bus_(bus), entries_(DesktopEntries::standardDirs()) {
    context_.bus = bus;
    context_.entries = &entries_;
    context_.nextStamp = [this] { return ++clock_; };
    context_.changed = std::move(changed);
}

int MprisPlayers::start() {
    // The matches go out before the listing, so no player can slip between the two.
    sd_bus_slot* slot = nullptr;
    int r = sd_bus_add_match_async(bus_, &slot,
                                   "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                                   "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                   "arg0namespace='org.mpris.MediaPlayer2'",
                                   onNameOwnerChanged, nullptr, this);
    if (r < 0) return r;
    ownerMatch_.reset(slot);
    r = sd_bus_match_signal_async(bus_, &slot, nullptr, "/org/mpris/MediaPlayer2",
                                  "org.freedesktop.DBus.Properties", "PropertiesChanged", onPropertiesChanged,
                                  nullptr, this);
    if (r < 0) return r;
    propertiesMatch_.reset(slot);
    r = sd_bus_call_method_async(bus_, &slot, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "ListNames", onListNames, this, "");
    if (r < 0) return r;
    listCall_.reset(slot);
    return 0;
}

int MprisPlayers::onListNames(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<MprisPlayers*>(userdata);
    self->listCall_.reset();
    self->listed_ = true;
    if (!sd_bus_message_is_method_error(m, nullptr) && sd_bus_message_enter_container(m, 'a', "s") > 0) {
        const char* name = nullptr;
        while (sd_bus_message_read_basic(m, 's', &name) > 0)
            if (isPlayerName(name) && !self->players_.count(name)) self->add(name, "");
    }
    self->context_.changed();
    return 0;
}

int MprisPlayers::onNameOwnerChanged(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<MprisPlayers*>(userdata);
    const char *name = nullptr, *oldOwner = nullptr, *newOwner = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &oldOwner, &newOwner) < 0 || !isPlayerName(name)) return 0;
    // A new owner is a new player, even under the same name.
    self->players_.erase(name);
    if (newOwner && *newOwner) self->add(name, newOwner);
    self->context_.changed();
    return 0;
}

int MprisPlayers::onPropertiesChanged(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<MprisPlayers*>(userdata);
    const char* sender = sd_bus_message_get_sender(m);
    const char* interface = nullptr;
    if (!sender || sd_bus_message_read_basic(m, 's', &interface) <= 0) return 0;
    std::string iface = interface;
    // One connection may own several player names; each hears the change. The message is read
    // again from the start for each of them.
    bool first = true;
    for (auto& [name, player] : self->players_) {
        if (player->owner() != sender) continue;
        if (!first && (sd_bus_message_rewind(m, true) < 0 || sd_bus_message_skip(m, "s") < 0)) break;
        first = false;
        player->apply(iface, m);
    }
    return 0;
}

void MprisPlayers::add(const std::string& name, const std::string& owner) {
    auto player = std::make_unique<MprisPlayer>(context_, name, owner);
    auto* p = player.get();
    players_[name] = std::move(player);
    p->start();
}

bool MprisPlayers::ready() const {
    if (!listed_) return false;
    for (const auto& [name, player] : players_)
        if (!player->ready()) return false;
    return true;
}

void MprisPlayers::refresh() {
    for (auto& [name, player] : players_)
        player->refresh();
}

MprisPlayer* MprisPlayers::chosen() const {
    std::vector<MprisPlayer*> ready;
    std::vector<PlayerCandidate> candidates;
    for (const auto& [name, player] : players_) {
        if (!player->ready()) continue;
        ready.push_back(player.get());
        candidates.push_back(player->candidate());
    }
    auto chosen = choosePlayer(candidates);
    return chosen ? ready[*chosen] : nullptr;
}

void MprisPlayers::send(Command command) {
    if (auto* player = chosen()) player->send(command);
}

} // namespace tunebridge
