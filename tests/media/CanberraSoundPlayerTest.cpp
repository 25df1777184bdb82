// The event sound player on a private PulseAudio server, and without any.
#include "platform/CanberraSoundPlayer.h"
#include "PrivateSoundServer.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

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
    player.play(SoundPlayer::complete); // nobody listens yet: skipped, without an error
    ASSERT_TRUE(server.start());
    player.play("no-such-sound-in-any-theme");
    EXPECT_FALSE(eventually([&] { return !server.playingStreams().empty(); }, std::chrono::seconds(1)))
        << "neither the skipped sound nor an unknown one plays";
    player.play(SoundPlayer::complete);
    EXPECT_TRUE(eventually([&] { return !server.playingStreams().empty(); }, std::chrono::seconds(10)))
        << "a server that starts later is found";
}
