// A small MPRIS player for tests: it owns org.mpris.MediaPlayer2.<name> on the session bus and
// publishes whatever track it is told to on standard input.
//
//   fake_mpris_player [--name NAME] [--identity TEXT] [--desktop-entry ID]
//                     [--no-identity] [--no-desktop-entry] [--can-raise]
//
// Control lines on standard input; each is answered with "ok" on standard output:
//   title TEXT | title-number N | no-title       xesam:title as a string, as a number, or left out
//   artist TEXT | artist-string TEXT | no-artist  xesam:artist as a list of one, as a plain string
//   art URL | no-art                             mpris:artUrl
//   status Playing|Paused|Stopped
//   changed                                      PropertiesChanged with PlaybackStatus and Metadata
//   flood N                                      N PropertiesChanged signals that change nothing
//   invalidate                                   PropertiesChanged naming both only as invalidated
//   freeze SECONDS                               stop answering anything (the bus too) for a while
//   quit                                         leave the bus and exit (as does end of input)
// Other output: "ready UNIQUE-NAME" once the name is owned, "call METHOD" for every method called.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <systemd/sd-bus.h>
#include <systemd/sd-event.h>
#include <unistd.h>
#include <vector>

namespace {

// All the state the fake player publishes, shared by every callback through the userdata pointer
// that main registers with both vtables and with the stdin event source. Getters read the fields
// when a property is fetched, so a control line changes what the next Get or GetAll returns, and a
// signal goes out only if "changed", "flood" or "invalidate" follows.
struct Player {
    // Opened in main and used by every emit and flush.
    sd_bus* bus = nullptr;
    sd_event* event = nullptr;
    std::string identity = "Fake Player";
    std::string desktopEntry = "fake-player";
    // Chooses whether getMetadata publishes title, titleNumber or no xesam:title at all. Missing
    // keeps the stored text, so a later "title" line replaces it rather than bringing it back.
    enum class Title { String, Number, Missing } titleKind = Title::Missing;
    std::string title;
    long long titleNumber = 0;
    // List sends artist as a one-element string array and String sends it as a bare string. Both
    // use the same artist text.
    enum class Artist { List, String, Missing } artistKind = Artist::Missing;
    std::string artist;
    // Empty means no mpris:artUrl entry, so "art" with no argument acts like "no-art".
    std::string artUrl;
    // Published exactly as stored by getString. Both the "status" control line and the playback
    // methods in onMethod write it.
    std::string status = "Stopped";
    // Bytes from standard input after the last newline seen. onInput keeps a partial line here
    // until the rest of it arrives.
    std::string input;
};

constexpr const char* objectPath = "/org/mpris/MediaPlayer2";
constexpr const char* playerInterface = "org.mpris.MediaPlayer2.Player";

// Writes each line with one raw write on the descriptor, with no stdio buffer, so a test reading
// the pipe sees the line at once. The result of write is discarded.
void say(const std::string& line) {
    std::string out = line + "\n";
    (void)!write(STDOUT_FILENO, out.data(), out.size());
}

// Turns the userdata pointer back into the Player. This holds because main registers &p, and p
// lives until the process exits.
Player& of(void* userdata) {
    return *static_cast<Player*>(userdata);
}

// Serves Identity, DesktopEntry and PlaybackStatus. Any property name other than the first two
// gets the status, so it is registered only for those three.
int getString(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void* userdata,
              sd_bus_error*) {
    Player& p = of(userdata);
    if (!std::strcmp(property, "Identity")) return sd_bus_message_append(reply, "s", p.identity.c_str());
    if (!std::strcmp(property, "DesktopEntry"))
        return sd_bus_message_append(reply, "s", p.desktopEntry.c_str());
    return sd_bus_message_append(reply, "s", p.status.c_str());
}

// Shared getter for every boolean property that is constantly true.
int getTrue(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "b", 1);
}

// Shared getter for every boolean property that is constantly false.
int getFalse(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "b", 0);
}

// An empty string array: the count 0 with no elements after it.
int getNoStrings(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*,
                 sd_bus_error*) {
    return sd_bus_message_append(reply, "as", 0);
}

// Position always reads as zero. The cast matters because the variadic append reads a full 64 bits
// for "x".
int getPosition(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void*, sd_bus_error*) {
    return sd_bus_message_append(reply, "x", static_cast<int64_t>(0));
}

int getMetadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                sd_bus_error*) {
    // Builds the dictionary one entry at a time. r holds the first failure, which skips every
    // later append and leaves the container unclosed on error.
    Player& p = of(userdata);
    int r = sd_bus_message_open_container(reply, 'a', "{sv}");
    if (r < 0) return r;
    // Every track gets the same trackid object path. Only the entries below vary with the control
    // lines.
    r = sd_bus_message_append(reply, "{sv}", "mpris:trackid", "o", "/org/mpris/MediaPlayer2/Track/1");
    if (r >= 0 && p.titleKind == Player::Title::String)
        r = sd_bus_message_append(reply, "{sv}", "xesam:title", "s", p.title.c_str());
    // Sends the title as an int64 variant rather than a string, for clients that must cope with a
    // wrongly typed xesam:title.
    if (r >= 0 && p.titleKind == Player::Title::Number)
        r = sd_bus_message_append(reply, "{sv}", "xesam:title", "x", static_cast<int64_t>(p.titleNumber));
    // For "as" the element count 1 comes before the single string.
    if (r >= 0 && p.artistKind == Player::Artist::List)
        r = sd_bus_message_append(reply, "{sv}", "xesam:artist", "as", 1, p.artist.c_str());
    if (r >= 0 && p.artistKind == Player::Artist::String)
        r = sd_bus_message_append(reply, "{sv}", "xesam:artist", "s", p.artist.c_str());
    if (r >= 0 && !p.artUrl.empty())
        r = sd_bus_message_append(reply, "{sv}", "mpris:artUrl", "s", p.artUrl.c_str());
    if (r < 0) return r;
    return sd_bus_message_close_container(reply);
}

// Emits PropertiesChanged for the two EMITS_CHANGE properties. sd-bus calls getString and
// getMetadata to fill in the values, so the signal carries the Player state at this moment.
void announce(Player& p) {
    sd_bus_emit_properties_changed(p.bus, objectPath, playerInterface, "PlaybackStatus", "Metadata", nullptr);
}

// Handles every method of both interfaces. Each call is logged as "call NAME" before anything
// else. Only the four playback methods can move the status, while Raise, Quit, Next and Previous
// just get the log line and an empty reply.
int onMethod(sd_bus_message* m, void* userdata, sd_bus_error*) {
    Player& p = of(userdata);
    std::string member = sd_bus_message_get_member(m);
    say("call " + member);
    std::string before = p.status;
    // From Paused or Stopped this goes to Playing; only from Playing does it go to Paused.
    if (member == "PlayPause") p.status = p.status == "Playing" ? "Paused" : "Playing";
    if (member == "Play") p.status = "Playing";
    if (member == "Pause") p.status = "Paused";
    if (member == "Stop") p.status = "Stopped";
    // Signals only a real change, so Play while already Playing emits nothing.
    if (p.status != before)
        sd_bus_emit_properties_changed(p.bus, objectPath, playerInterface, "PlaybackStatus", nullptr);
    return sd_bus_reply_method_return(m, "");
}

// Builds the signal by hand because the emit helper would put current values in the changed
// dictionary. Here the dictionary is empty and both names appear only as invalidated, which makes
// a client fetch them again.
void invalidate(Player& p) {
    sd_bus_message* m = nullptr;
    if (sd_bus_message_new_signal(p.bus, &m, objectPath, "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged") < 0)
        return;
    sd_bus_message_append(m, "s", playerInterface);
    // An empty changed dictionary: the count 0.
    sd_bus_message_append(m, "a{sv}", 0);
    sd_bus_message_append(m, "as", 2, "PlaybackStatus", "Metadata");
    sd_bus_send(p.bus, m, nullptr);
    sd_bus_message_unref(m);
}

// The first word is the command and everything after the first space is the argument, spaces
// included: "title A B" sets "A B". An unknown word changes nothing but still gets "ok".
void control(Player& p, const std::string& line) {
    size_t space = line.find(' ');
    std::string word = line.substr(0, space);
    std::string arg = space == std::string::npos ? "" : line.substr(space + 1);
    if (word == "title") {
        p.titleKind = Player::Title::String;
        p.title = arg;
    } else if (word == "title-number") {
        p.titleKind = Player::Title::Number;
        // atoll gives 0 for text that isn't a number.
        p.titleNumber = std::atoll(arg.c_str());
    } else if (word == "no-title") {
        p.titleKind = Player::Title::Missing;
    } else if (word == "artist") {
        p.artistKind = Player::Artist::List;
        p.artist = arg;
    } else if (word == "artist-string") {
        p.artistKind = Player::Artist::String;
        p.artist = arg;
    } else if (word == "no-artist") {
        p.artistKind = Player::Artist::Missing;
    } else if (word == "art") {
        p.artUrl = arg;
    } else if (word == "no-art") {
        p.artUrl.clear();
    } else if (word == "status") {
        p.status = arg;
    } else if (word == "changed") {
        announce(p);
    } else if (word == "flood") {
        // Each signal carries the current values, so nothing appears to change. Counting down from
        // N=1000, the loop flushes at 768, 512 and 256, and the flush after the chain sends the
        // rest.
        for (long n = std::atol(arg.c_str()); n > 0; --n) {
            announce(p);
            // Keep the outgoing queue short; the bus takes them as fast as it can.
            if (n % 256 == 0) sd_bus_flush(p.bus);
        }
    } else if (word == "freeze") {
        // sleep blocks the single-threaded event loop, so neither stdin nor bus messages are
        // handled until it returns. "ok" follows only afterwards.
        sleep(static_cast<unsigned>(std::atoi(arg.c_str())));
    } else if (word == "invalidate") {
        invalidate(p);
    } else if (word == "quit") {
        // Flushes so that signals already queued reach the bus before exit. No "ok" is written.
        sd_bus_flush(p.bus);
        std::exit(0);
    }
    // Every signal a line caused is sent before "ok", so a test that waits for "ok" can expect to
    // see it on the bus.
    sd_bus_flush(p.bus);
    say("ok");
}

// Reads whatever is ready, up to 64 KiB, and runs each complete line. End of input or a read error
// leaves just as "quit" does.
int onInput(sd_event_source*, int fd, uint32_t, void* userdata) {
    Player& p = of(userdata);
    char buffer[65536];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) {
        sd_bus_flush(p.bus);
        std::exit(0);
    }
    p.input.append(buffer, static_cast<size_t>(n));
    size_t nl;
    // Several lines in one read run in order, and a line split across reads waits in p.input.
    while ((nl = p.input.find('\n')) != std::string::npos) {
        std::string line = p.input.substr(0, nl);
        p.input.erase(0, nl + 1);
        control(p, line);
    }
    return 0;
}

} // namespace

// Parses options, builds both vtables, connects to the user bus and registers the objects. It then
// takes the well-known name, hooks the bus and stdin into one event loop and prints "ready".
int main(int argc, char** argv) {
    Player p;
    std::string name = "fake";
    bool withIdentity = true, withDesktopEntry = true, canRaise = false;
    // Unknown options are ignored, and so is a value option given last with no value after it.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--name" && i + 1 < argc)
            name = argv[++i];
        else if (a == "--identity" && i + 1 < argc)
            p.identity = argv[++i];
        else if (a == "--desktop-entry" && i + 1 < argc)
            p.desktopEntry = argv[++i];
        else if (a == "--no-identity")
            withIdentity = false;
        else if (a == "--no-desktop-entry")
            withDesktopEntry = false;
        else if (a == "--can-raise")
            canRaise = true;
    }

    // A vector, because its entries depend on the options. Leaving out Identity or DesktopEntry
    // removes the property from the interface rather than making it empty.
    std::vector<sd_bus_vtable> root = {SD_BUS_VTABLE_START(0)};
    root.push_back(SD_BUS_METHOD("Raise", "", "", onMethod, 0));
    root.push_back(SD_BUS_METHOD("Quit", "", "", onMethod, 0));
    root.push_back(SD_BUS_PROPERTY("CanQuit", "b", getFalse, 0, SD_BUS_VTABLE_PROPERTY_CONST));
    // The getter is picked once here, so CanRaise cannot change while the program runs.
    root.push_back(
        SD_BUS_PROPERTY("CanRaise", "b", canRaise ? getTrue : getFalse, 0, SD_BUS_VTABLE_PROPERTY_CONST));
    root.push_back(SD_BUS_PROPERTY("HasTrackList", "b", getFalse, 0, SD_BUS_VTABLE_PROPERTY_CONST));
    if (withIdentity)
        root.push_back(SD_BUS_PROPERTY("Identity", "s", getString, 0, SD_BUS_VTABLE_PROPERTY_CONST));
    if (withDesktopEntry)
        root.push_back(SD_BUS_PROPERTY("DesktopEntry", "s", getString, 0, SD_BUS_VTABLE_PROPERTY_CONST));
    root.push_back(
        SD_BUS_PROPERTY("SupportedUriSchemes", "as", getNoStrings, 0, SD_BUS_VTABLE_PROPERTY_CONST));
    root.push_back(
        SD_BUS_PROPERTY("SupportedMimeTypes", "as", getNoStrings, 0, SD_BUS_VTABLE_PROPERTY_CONST));
    root.push_back(SD_BUS_VTABLE_END);

    // Unlike root, this table is the same for every run.
    const sd_bus_vtable player[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("PlayPause", "", "", onMethod, 0),
        SD_BUS_METHOD("Play", "", "", onMethod, 0),
        SD_BUS_METHOD("Pause", "", "", onMethod, 0),
        SD_BUS_METHOD("Stop", "", "", onMethod, 0),
        SD_BUS_METHOD("Next", "", "", onMethod, 0),
        SD_BUS_METHOD("Previous", "", "", onMethod, 0),
        SD_BUS_PROPERTY("PlaybackStatus", "s", getString, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
        SD_BUS_PROPERTY("Metadata", "a{sv}", getMetadata, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
        SD_BUS_PROPERTY("Position", "x", getPosition, 0, 0),
        SD_BUS_PROPERTY("CanGoNext", "b", getTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("CanGoPrevious", "b", getTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("CanPlay", "b", getTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("CanPause", "b", getTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("CanControl", "b", getTrue, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_VTABLE_END,
    };

    // sd_bus_open_user connects to the session bus of the calling user.
    if (sd_bus_open_user(&p.bus) < 0 || sd_event_default(&p.event) < 0) return 1;
    // Both tables and p are locals of main, which stays in sd_event_loop for as long as the bus
    // can call into them.
    if (sd_bus_add_object_vtable(p.bus, nullptr, objectPath, "org.mpris.MediaPlayer2", root.data(), &p) < 0)
        return 1;
    if (sd_bus_add_object_vtable(p.bus, nullptr, objectPath, playerInterface, player, &p) < 0) return 1;
    std::string busName = "org.mpris.MediaPlayer2." + name;
    // Failing to take the name ends the program with status 1, before "ready" is written.
    if (sd_bus_request_name(p.bus, busName.c_str(), 0) < 0) return 1;
    // Attaches the bus to the event loop so that sd_event_loop also dispatches bus messages.
    if (sd_bus_attach_event(p.bus, p.event, 0) < 0) return 1;
    if (sd_event_add_io(p.event, nullptr, STDIN_FILENO, EPOLLIN, onInput, &p) < 0) return 1;
    // Stays empty if the unique name can't be read.
    const char* unique = "";
    sd_bus_get_unique_name(p.bus, &unique);
    // Written only once the name is owned and stdin is watched, so a test may send control lines
    // straight away.
    say(std::string("ready ") + unique);
    // Reached only if the loop fails or ends. A normal exit goes through std::exit in onInput or
    // control.
    return sd_event_loop(p.event) < 0 ? 1 : 0;
}
