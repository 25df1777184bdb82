// The event sound player on a private PulseAudio server, and without any.
#include "platform/CanberraSoundPlayer.h"
#include "PrivateSoundServer.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

class ServerAddress {
public:
    explicit ServerAddress(const std::string& address) { ::setenv("PULSE_SERVER", address.c_str(), 1); }
    ~ServerAddress() { ::unsetenv("PULSE_SERVER"); }
};

// Something listening where the sound server will be, that hangs up on whoever calls. It tells the
// moment a player has tried to reach a server, so the server starts only after that try failed.
class HangingUpListener {
public:
    explicit HangingUpListener(const std::string& address) : path_(address.substr(address.find(':') + 1)) {
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        path_.copy(where.sun_path, sizeof where.sun_path - 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ >= 0 &&
            (::bind(fd_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || ::listen(fd_, 8) != 0))
            close();
    }
    ~HangingUpListener() { close(); }
    bool ok() const { return fd_ >= 0; }
    // Waits up to `timeout` for a caller and hangs up on it; true when one came.
    bool hangUpOnACaller(std::chrono::milliseconds timeout) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, int(timeout.count())) != 1) return false;
        const int caller = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (caller < 0) return false;
        ::close(caller);
        return true;
    }
    // Stops listening and frees the address for the real server.
    void close() {
        if (fd_ < 0) return;
        ::close(fd_);
        fd_ = -1;
        ::unlink(path_.c_str());
    }

private:
    std::string path_;
    int fd_ = -1;
};
} // namespace

TEST(CanberraSoundPlayer, TheCompleteSoundPlaysAsAStreamOnTheSoundServer) {
    PrivateSoundServer server(48000, 2);
    ServerAddress address(server.address());
    ASSERT_TRUE(server.start());
    CanberraSoundPlayer player;
    ASSERT_TRUE(server.playingStreams().empty());
    player.play(SoundPlayer::complete);
    EXPECT_TRUE(eventually([&] { return !server.playingStreams().empty(); }, std::chrono::seconds(10)))
        << "no playback stream started";
    // The sound is about a second long and ends by itself.
    EXPECT_TRUE(eventually([&] { return server.playingStreams().empty(); }, std::chrono::seconds(10)));
}

TEST(CanberraSoundPlayer, SoundsAreSkippedWhileNoServerRunsAndPlayOnceOneDoes) {
    PrivateSoundServer server(48000, 2);
    ServerAddress address(server.address());
    CanberraSoundPlayer player;
    {
        // The player plays on a thread of its own: the server starts only once that thread has met
        // no server, or a busy machine would let the first sound find the server that came later.
        HangingUpListener listener(server.address());
        ASSERT_TRUE(listener.ok());
        player.play(SoundPlayer::complete); // nobody listens yet: skipped, without an error
        ASSERT_TRUE(listener.hangUpOnACaller(std::chrono::seconds(30)))
            << "the player never looked for a server";
    }
    ASSERT_TRUE(server.start());
    player.play("no-such-sound-in-any-theme");
    EXPECT_FALSE(eventually([&] { return !server.playingStreams().empty(); }, std::chrono::seconds(1)))
        << "neither the skipped sound nor an unknown one plays";
    player.play(SoundPlayer::complete);
    EXPECT_TRUE(eventually([&] { return !server.playingStreams().empty(); }, std::chrono::seconds(10)))
        << "a server that starts later is found";
}
