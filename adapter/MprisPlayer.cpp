#include "MprisPlayer.h"

#include <cstdlib>

namespace tunebridge {
namespace {

constexpr const char* objectPath = "/org/mpris/MediaPlayer2";
constexpr const char* rootInterface = "org.mpris.MediaPlayer2";
constexpr const char* playerInterface = "org.mpris.MediaPlayer2.Player";
// A player that has not answered by then is taken to have nothing to say.
constexpr std::uint64_t callTimeoutUsec = 2'000'000;

int callGetAll(sd_bus* bus, SlotHandle& slot, const std::string& destination, const char* interface,
               sd_bus_message_handler_t callback, void* userdata) {
    sd_bus_message* m = nullptr;
    int r = sd_bus_message_new_method_call(bus, &m, destination.c_str(), objectPath,
                                           "org.freedesktop.DBus.Properties", "GetAll");
    if (r >= 0) r = sd_bus_message_append(m, "s", interface);
    sd_bus_slot* s = nullptr;
    if (r >= 0) r = sd_bus_call_async(bus, &s, m, callback, userdata, callTimeoutUsec);
    sd_bus_message_unref(m);
    if (r >= 0) slot.reset(s);
    return r;
}

} // namespace

MprisPlayer::MprisPlayer(PlayerContext& context, std::string name, std::string owner)
    : context_(context), name_(std::move(name)), owner_(std::move(owner)) {}

void MprisPlayer::start() {
    refresh();
    readRoot();
}

void MprisPlayer::refresh() {
    if (playerCall_) return;
    if (callGetAll(context_.bus, playerCall_, name_, playerInterface, onPlayerReply, this) < 0)
        playerRead_ = true;
}

void MprisPlayer::readRoot() {
    if (rootCall_) return;
    if (callGetAll(context_.bus, rootCall_, name_, rootInterface, onRootReply, this) < 0) {
        rootRead_ = true;
        resolveApp();
    }
}

int MprisPlayer::onPlayerReply(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<MprisPlayer*>(userdata);
    // sd-bus holds the slot while this runs, so releasing ours here is safe.
    self->playerCall_.reset();
    bool wasReady = self->ready();
    self->playerRead_ = true;
    if (!sd_bus_message_is_method_error(m, nullptr)) {
        self->learnOwner(m);
        PlayerProperties properties;
        if (readPlayerProperties(m, properties) >= 0) self->update(properties);
    }
    if (!wasReady && self->ready()) self->context_.changed();
    return 0;
}

int MprisPlayer::onRootReply(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<MprisPlayer*>(userdata);
    self->rootCall_.reset();
    bool wasReady = self->ready();
    self->rootRead_ = true;
    if (!sd_bus_message_is_method_error(m, nullptr)) {
        self->learnOwner(m);
        RootProperties properties;
        if (readRootProperties(m, properties) >= 0) self->update(properties);
    }
    self->resolveApp();
    if (!wasReady && self->ready()) self->context_.changed();
    return 0;
}

int MprisPlayer::onPidReply(sd_bus_message* m, void* userdata, sd_bus_error*) {
    auto* self = static_cast<MprisPlayer*>(userdata);
    self->pidCall_.reset();
    bool wasReady = self->ready();
    self->pidRead_ = true;
    std::uint32_t pid = 0;
    if (!sd_bus_message_is_method_error(m, nullptr) && sd_bus_message_read_basic(m, 'u', &pid) > 0 &&
        pid > 0) {
        // Looked up once per owner: the scan of the installed entries is the costly part.
        self->processEntry_ = self->context_.entries->idForProcess(static_cast<pid_t>(pid)).value_or("");
        self->processName_ = DesktopEntries::processName(static_cast<pid_t>(pid));
    }
    self->resolveApp();
    if (!wasReady && self->ready()) self->context_.changed();
    return 0;
}

void MprisPlayer::learnOwner(sd_bus_message* reply) {
    if (!owner_.empty()) return;
    if (const char* sender = sd_bus_message_get_sender(reply)) owner_ = sender;
}

void MprisPlayer::apply(const std::string& interface, sd_bus_message* signal) {
    if (interface == playerInterface) {
        PlayerProperties properties;
        if (readPlayerProperties(signal, properties) < 0) return;
        update(properties);
        // Properties announced only as invalidated are read afresh.
        char** names = nullptr;
        if (sd_bus_message_read_strv(signal, &names) > 0 && names) {
            bool any = names[0] != nullptr;
            for (char** n = names; *n; ++n)
                free(*n);
            free(names);
            if (any) refresh();
        }
    } else if (interface == rootInterface) {
        RootProperties properties;
        if (readRootProperties(signal, properties) < 0) return;
        update(properties);
        resolveApp();
        context_.changed();
    }
}

void MprisPlayer::update(const PlayerProperties& properties) {
    bool changed = false;
    if (properties.status && (*properties.status != status_ || stamp_ == 0)) {
        status_ = *properties.status;
        stamp_ = context_.nextStamp();
        changed = true;
    }
    if (properties.track && *properties.track != track_) {
        track_ = *properties.track;
        changed = true;
    }
    if (changed && ready()) context_.changed();
}

void MprisPlayer::update(const RootProperties& properties) {
    if (properties.identity) identity_ = *properties.identity;
    if (properties.desktopEntry) desktopEntry_ = *properties.desktopEntry;
}

bool MprisPlayer::needsPid() const {
    return identity_.empty() || desktopEntry_.empty();
}

bool MprisPlayer::ready() const {
    return playerRead_ && rootRead_ && (!needsPid() || pidRead_);
}

PlayerCandidate MprisPlayer::candidate() const {
    return {status_, track_.title && !track_.title->empty(), stamp_};
}

void MprisPlayer::resolveApp() {
    if (needsPid() && !pidRead_ && !pidCall_) {
        sd_bus_slot* s = nullptr;
        int r = owner_.empty() ? -ENXIO
                               : sd_bus_call_method_async(context_.bus, &s, "org.freedesktop.DBus",
                                                          "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                          "GetConnectionUnixProcessID", onPidReply, this, "s",
                                                          owner_.c_str());
        if (r >= 0) {
            pidCall_.reset(s);
            return;
        }
        pidRead_ = true;
    }
    bundle_ = desktopEntry_.empty() ? processEntry_ : desktopEntry_;
    if (!identity_.empty()) {
        app_ = identity_;
        return;
    }
    // The entry's Name stands in for a missing Identity; read once per entry.
    if (namedBundle_ != bundle_) {
        bundleName_ = bundle_.empty() ? "" : context_.entries->displayName(bundle_);
        namedBundle_ = bundle_;
    }
    app_ = bundleName_.empty() ? processName_ : bundleName_;
}

void MprisPlayer::send(Command command) {
    const char* method = command == Command::toggle ? "PlayPause"
                         : command == Command::next ? "Next"
                                                    : "Previous";
    sd_bus_message* m = nullptr;
    if (sd_bus_message_new_method_call(context_.bus, &m, name_.c_str(), objectPath, playerInterface, method) <
        0)
        return;
    sd_bus_message_set_expect_reply(m, 0);
    sd_bus_send(context_.bus, m, nullptr);
    sd_bus_message_unref(m);
}

} // namespace tunebridge
