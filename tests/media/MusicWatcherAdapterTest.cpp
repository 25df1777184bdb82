// End to end: the music watcher runs the staged adapter (perl, run.pl, libtunebridge.so), which reads
// a fake MPRIS player on a private session bus.
#include "adapter/Harness.h"
#include "core/Bundle.h"
#include "core/ManualQueue.h"
#include "media/MusicWatcher.h"
#include "support/FakeServices.h"

#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace testing_support;
using adapter_harness::FakePlayer;
using adapter_harness::SessionBus;

namespace {
class MusicWatcherWithAdapter : public ::testing::Test {
protected:
    void SetUp() override {
        MainQueue::install(queue);
        // The adapter is this process's child and inherits its environment: the private bus, no
        // desktop entries but the test's and, in sanitizer builds, what perl needs to load an
        // instrumented library.
        const std::string address = bus.environment();
        setEnv("DBUS_SESSION_BUS_ADDRESS", address.substr(address.find('=') + 1));
        setEnv("XDG_DATA_HOME", (dir / "data").string());
        setEnv("XDG_DATA_DIRS", (dir / "nodata").string());
        for (const std::string& variable : adapter_harness::AdapterChild::environment()) {
            const auto equals = variable.find('=');
            setEnv(variable.substr(0, equals), variable.substr(equals + 1));
        }
        bundle::setRoot(stage() / "lib" / "quillaby");
    }
    void TearDown() override {
        watcher.reset();
        bundle::setRoot({});
        // Later tests in this program must not inherit the private bus or the preloaded runtime.
        for (const auto& [name, value] : savedEnv) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        MainQueue::install(nullptr);
    }

    void setEnv(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        savedEnv.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> savedEnv;
    SessionBus bus;
    TempDir dir;
    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<MusicWatcher> watcher =
        MusicWatcher::create(std::make_unique<FakeMute>(std::make_shared<FakeMuteState>()),
                             std::make_unique<FakeLauncher>(std::make_shared<std::vector<std::string>>()));
};
} // namespace

TEST_F(MusicWatcherWithAdapter, ShowsThePlayersTrackAndArtworkAndDrivesThePlayer) {
    ASSERT_TRUE(fs::exists(stage() / "lib/quillaby/Helpers/libtunebridge.so"));
    QImage cover(16, 16, QImage::Format_RGB32);
    cover.fill(Qt::red);
    ASSERT_TRUE(cover.save(QString::fromStdString((dir / "cover.png").string()), "PNG"));

    FakePlayer player(bus);
    for (const std::string& line :
         std::vector<std::string>{"title Song", "artist Band", "art file://" + (dir / "cover.png").string(),
                                  "status Playing", "changed"})
        player.control(line);
    watcher->start();
    const NowPlaying song{"Song", "Band", true, "Fake Player", "fake-player"};
    ASSERT_TRUE(queue->waitUntil([&] { return watcher->now() == song && watcher->artwork(); }));
    const QImage shown = QImage::fromData(QByteArray::fromStdString(watcher->artwork()->bytes()));
    EXPECT_EQ(shown.pixelColor(8, 8), QColor(Qt::red));

    watcher->playPause();
    EXPECT_FALSE(watcher->now()->playing) << "shown at once";
    EXPECT_TRUE(player.waitForCall("PlayPause"));
    watcher->next();
    EXPECT_TRUE(player.waitForCall("Next"));
    watcher->previous();
    EXPECT_TRUE(player.waitForCall("Previous"));

    // A new track without artwork clears the picture.
    for (const char* line : {"title Other", "no-art", "status Playing", "changed"})
        player.control(line);
    ASSERT_TRUE(queue->waitUntil([&] { return watcher->now() && watcher->now()->title == "Other"; }));
    EXPECT_TRUE(watcher->now()->playing);
    EXPECT_EQ(watcher->artwork(), std::nullopt);

    // The player leaves: nothing plays.
    player.quit();
    EXPECT_TRUE(queue->waitUntil([&] { return !watcher->now(); }));
}
