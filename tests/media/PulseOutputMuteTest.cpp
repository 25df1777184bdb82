// The default sink's mute on real PulseAudio servers, one private server per test.
#include "platform/PulseOutputMute.h"
#include "PrivateSoundServer.h"
#include "core/Bundle.h"
#include "core/ManualQueue.h"
#include "media/MusicWatcher.h"
#include "support/FakeServices.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using testing_support::TempDir;

namespace {
class PulseOutputMuteTest : public ::testing::Test {
protected:
    void SetUp() override { MainQueue::install(queue); }
    void TearDown() override {
        watcher.reset();
        bundle::setRoot({});
        MainQueue::install(nullptr);
    }

    bool serve() {
        ::setenv("PULSE_SERVER", server.address().c_str(), 1);
        return server.start();
    }
    bool serverSaysMuted() const {
        return server.pactl({"get-sink-mute", "@DEFAULT_SINK@"}).find("yes") != std::string::npos;
    }

    // A watcher on the real mute switch; no adapter library is found, so no child runs.
    void makeWatcher() {
        watcher = MusicWatcher::create(
            std::make_unique<PulseOutputMute>(),
            std::make_unique<FakeLauncher>(std::make_shared<std::vector<std::string>>()));
    }

    // Waits for one answer of `mute`.
    static std::optional<bool> answer(const std::function<void(OutputMute::Answer)>& ask) {
        auto result = std::make_shared<std::atomic<int>>(-1);
        ask([result](bool value) { *result = value ? 1 : 0; });
        for (int i = 0; i < 2000 && *result < 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (*result < 0) return std::nullopt;
        return *result == 1;
    }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    PrivateSoundServer server{48000, 2};
    TempDir noBundle; // a bundle without the adapter library
    std::shared_ptr<MusicWatcher> watcher;
};
} // namespace

TEST_F(PulseOutputMuteTest, ReadsAndSetsTheDefaultSinksMute) {
    ASSERT_TRUE(serve());
    EXPECT_FALSE(PulseOutputMute::systemMuted());
    EXPECT_TRUE(PulseOutputMute::setSystemMuted(true));
    EXPECT_TRUE(serverSaysMuted());
    EXPECT_TRUE(PulseOutputMute::systemMuted());
    EXPECT_TRUE(PulseOutputMute::setSystemMuted(false));
    EXPECT_FALSE(serverSaysMuted());

    PulseOutputMute mute;
    EXPECT_EQ(answer([&](auto a) { mute.set(true, a); }), true);
    EXPECT_EQ(answer([&](auto a) { mute.read(a); }), true);
}

TEST_F(PulseOutputMuteTest, RequestsShareOneConnectionAndARestartedServerIsReachedAgain) {
    ASSERT_TRUE(serve());
    PulseOutputMute mute;
    EXPECT_EQ(answer([&](auto a) { mute.read(a); }), false);
    EXPECT_EQ(answer([&](auto a) { mute.set(true, a); }), true);
    EXPECT_EQ(answer([&](auto a) { mute.read(a); }), true);
    // pactl lists itself too; ours is the one of this test program.
    const std::string clients = server.pactl({"list", "short", "clients"});
    std::size_t ours = 0;
    for (std::size_t at = clients.find("media_tests"); at != std::string::npos;
         at = clients.find("media_tests", at + 1))
        ++ours;
    EXPECT_EQ(ours, 1u) << "one connection kept for all requests:\n" << clients;

    // The kept connection breaks with its server; the next requests reach the new one.
    server.kill();
    ASSERT_TRUE(server.start());
    EXPECT_EQ(answer([&](auto a) { mute.read(a); }), false) << "a new server starts unmuted";
    EXPECT_EQ(answer([&](auto a) { mute.set(true, a); }), true);
    EXPECT_TRUE(serverSaysMuted());
}

TEST_F(PulseOutputMuteTest, WatcherMutesThroughTheServerAndFollowsOutsideChanges) {
    ASSERT_TRUE(serve());
    makeWatcher();
    watcher->start();
    ASSERT_TRUE(queue->waitUntil([&] { return !watcher->muted() && !serverSaysMuted(); }));
    watcher->toggleMute();
    ASSERT_TRUE(queue->waitUntil([&] { return watcher->muted(); }));
    EXPECT_TRUE(serverSaysMuted());

    server.pactl({"set-sink-mute", "@DEFAULT_SINK@", "0"});
    queue->advance(2.0);
    EXPECT_TRUE(queue->waitUntil([&] { return !watcher->muted(); })) << "the poll corrects it";
}

TEST_F(PulseOutputMuteTest, AServerThatGoesAwayReadsAsNotMutedAndTakesNoWrites) {
    ASSERT_TRUE(serve());
    ASSERT_TRUE(PulseOutputMute::setSystemMuted(true));
    makeWatcher();
    watcher->start();
    ASSERT_TRUE(queue->waitUntil([&] { return watcher->muted(); }));

    server.kill();
    PulseOutputMute mute;
    EXPECT_EQ(answer([&](auto a) { mute.set(false, a); }), false);
    EXPECT_EQ(answer([&](auto a) { mute.read(a); }), false);
    queue->advance(2.0);
    EXPECT_TRUE(queue->waitUntil([&] { return !watcher->muted(); }));
}

TEST_F(PulseOutputMuteTest, NoServerOrASilentOneGivesNotMutedAndNoChange) {
    TempDir dir;
    // Nothing listens here.
    ::setenv("PULSE_SERVER", ("unix:" + (dir / "none").string()).c_str(), 1);
    EXPECT_FALSE(PulseOutputMute::systemMuted());
    EXPECT_FALSE(PulseOutputMute::setSystemMuted(true));

    // A socket that takes connections and never answers: the request is given up on.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (dir / "silent").string();
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ::setenv("PULSE_SERVER", ("unix:" + path).c_str(), 1);
    EXPECT_FALSE(PulseOutputMute::systemMuted());
    EXPECT_FALSE(PulseOutputMute::setSystemMuted(true));
    ::close(listener);
}
