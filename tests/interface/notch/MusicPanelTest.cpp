#include "interface/notch/MusicPanel.h"
#include "interface/notch/ArtworkView.h"
#include "media/MusicWatcher.h"
#include "media/SoundLevels.h"
#include "support/FakeServices.h"
#include "support/widgets/HostFixture.h"
#include "support/widgets/SameColor.h"

using namespace qui;

class MusicPanelTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        host->setSize({300, 190});
        show([this] { return MusicPanel(music, sound); });
    }
    void TearDown() override {
        host.reset();
        HostTest::TearDown();
    }
    void track(NowPlaying now) {
        music->now.set(std::move(now));
        queue->drain();
    }

    std::shared_ptr<FakeMuteState> mute = std::make_shared<FakeMuteState>();
    std::shared_ptr<std::vector<std::string>> opened = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<MusicWatcher> music =
        MusicWatcher::create(std::make_unique<FakeMute>(mute), std::make_unique<FakeLauncher>(opened));
    std::shared_ptr<SoundLevels> sound = SoundLevels::create(std::make_unique<SilentTap>());
};

TEST_F(MusicPanelTest, NothingPlayingShowsTheHintAndNoButtons) {
    ASSERT_TRUE(find("Nothing playing"));
    auto hint = find("Play music or a video in any app");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(sameColor(hint.color, white(0.55)));
    for (const char* s : {"play.fill", "pause.fill", "backward.fill", "forward.fill"})
        EXPECT_FALSE(find(s)) << s;
    // A tap on the placeholder asks the watcher, which has no player to open.
    click(centre("music.note"));
    EXPECT_TRUE(opened->empty());
}

TEST_F(MusicPanelTest, TheHintWrapsInANarrowPanelInsteadOfTruncating) {
    host->setSize({200, 190});
    queue->drain();
    auto hint = find("Play music or a video in any app");
    EXPECT_GT(hint.lines.size(), 1u);
    QString joined;
    for (const QString& line : hint.lines)
        joined += line;
    EXPECT_FALSE(joined.contains(u'…'));
}

TEST_F(MusicPanelTest, APlayingTrackShowsTitleArtistBarsAndTransport) {
    track({"Song", "Band", true, "Player", "org.example.Player"});
    auto title = find("Song"), artist = find("Band");
    ASSERT_TRUE(title);
    ASSERT_TRUE(artist);
    EXPECT_TRUE(sameColor(artist.color, white(0.6)));
    QRectF art = find("music.note").frame;
    EXPECT_EQ(art.center().x(), 42);
    EXPECT_EQ(title.frame.left(), 84 + 14);
    // The bars follow the artist, 20 × 12.
    auto bar = find("0");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar.layoutFrame.height(), 12);
    EXPECT_GE(bar.layoutFrame.left(), artist.frame.right() + 6);

    // The transport row, left to right, with the play button larger and mute dimmed.
    const char* row[] = {"backward.fill", "pause.fill", "forward.fill", "speaker.wave.2.fill"};
    double x = 0;
    for (const char* s : row) {
        auto b = find(s);
        ASSERT_TRUE(b) << s;
        EXPECT_GT(b.frame.left(), x) << s;
        x = b.frame.right();
    }
    EXPECT_EQ(find("pause.fill").frame.height(), 22);
    EXPECT_NEAR(find("speaker.wave.2.fill").opacity, 0.8, 1e-9);

    click(centre("music.note"));
    EXPECT_EQ(*opened, std::vector<std::string>{"org.example.Player"});
    click(centre("pause.fill"));
    EXPECT_FALSE(music->now()->playing);
    click(centre("play.fill"));
    EXPECT_TRUE(music->now()->playing);
}

TEST_F(MusicPanelTest, APausedTrackShowsPlayAndNoBars) {
    track({"Song", "Band", false, "Player", "org.example.Player"});
    EXPECT_TRUE(find("play.fill"));
    EXPECT_FALSE(find("pause.fill"));
    EXPECT_FALSE(find("0")) << "no bars";
    EXPECT_TRUE(find("Band"));
}

TEST_F(MusicPanelTest, AnEmptyArtistShowsThePlayersName) {
    track({"Song", "", true, "Firefox", "firefox"});
    EXPECT_TRUE(find("Firefox"));
}

TEST_F(MusicPanelTest, MutedOutputShowsTheSlashedSpeaker) {
    track({"Song", "Band", true, "Player", "org.example.Player"});
    click(centre("speaker.wave.2.fill"));
    EXPECT_EQ(mute->writes, std::vector<bool>{true});
    queue->drain();
    EXPECT_TRUE(music->muted());
    EXPECT_TRUE(find("speaker.slash.fill"));
    EXPECT_FALSE(find("speaker.wave.2.fill"));
}

TEST(ArtworkView, ArtworkFillsTheRoundedSquareAndThePlaceholderIsANote) {
    Layout placeholder = layout(ArtworkView(std::nullopt, 84, 14).id("art"), {200, 200});
    EXPECT_EQ(placeholder.find("art").frame.size(), QSizeF(84, 84));
    EXPECT_NEAR(placeholder.find("music.note").frame.height(), 0.42 * 84, 1e-9);
    EXPECT_TRUE(sameColor(placeholder.find("music.note").color, white(0.6)));

    // A wide red picture is cropped to the square; the corners are cut round.
    QImage wide(200, 100, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::red);
    QImage image = render(ArtworkView(wide, 20, 5), {20, 20}, 4);
    EXPECT_EQ(image.pixel(40, 40), qRgba(255, 0, 0, 255));
    EXPECT_EQ(image.pixel(2, 40), qRgba(255, 0, 0, 255)) << "filled to the edge";
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded corner";
    QImage dim = render(ArtworkView(std::nullopt, 20, 5), {20, 20}, 4);
    EXPECT_NEAR(qAlpha(dim.pixel(4, 40)), 0.12 * 255, 2) << "the placeholder's dim square";
}
