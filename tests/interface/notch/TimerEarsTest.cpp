// The countdown in the collapsed notch: the strip widens and the ears show its time.
#include "NotchFixture.h"

using namespace qui;

TEST_F(NotchTest, TheRunningCountdownWidensTheStripAndShowsItsTimeInTheEars) {
    struct Case {
        const char* name;
        bool island, playing;
        QSizeF size;
        double ear;
    } cases[] = {
        {"notch, countdown only", false, false, {340, 32}, 64},
        {"notch, countdown and music", false, true, {412, 32}, 100},
        {"island, countdown only", true, false, {220, 26}, 64},
        {"island, countdown and music", true, true, {292, 26}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->notch = c.island ? NotchModel::Size{58, 32} : NotchModel::Size{200, 32};
        model->island.set(c.island);
        if (c.playing)
            play(true);
        else
            hub->music->now.set(std::nullopt);
        hub->timer->choose(25);
        hub->timer->start();
        settle();
        EXPECT_EQ(body().size(), c.size);
        EXPECT_EQ(find("ear.left").frame.width(), c.ear);
        EXPECT_EQ(find("ear.right").frame.width(), c.ear);
        EXPECT_TRUE(find("ear.right").frame.contains(find("ear.time").frame));
        EXPECT_EQ(firstInside("Text", "ear.time").text, "24:58");
        // The left ear shows the timer symbol only while no music plays.
        EXPECT_EQ(bool(find("timer")), !c.playing);
        if (c.playing) {
            // The time comes first, before the mute and next buttons.
            EXPECT_LE(find("ear.time").frame.right(), find("speaker.wave.2.fill").frame.left());
        } else {
            EXPECT_NEAR(find("ear.time").frame.center().x(), find("ear.right").frame.center().x(), 0.5);
        }
        queue->advance(60);
        EXPECT_EQ(firstInside("Text", "ear.time").text, "23:58") << "the ears follow the time left";

        // Pausing narrows the strip and takes the ears away unless music plays.
        hub->timer->pause();
        settle();
        EXPECT_EQ(body().width(), c.island ? (c.playing ? 220 : 70) : (c.playing ? 340 : 212));
        EXPECT_FALSE(find("ear.time"));
        EXPECT_EQ(bool(find("ear.left")), c.playing);
    }
}

TEST_F(NotchTest, TheCountdownsEarsRebuildOncePerShownSecond) {
    hub->timer->start();
    settle();
    const int before = host->stats.rebuilds;
    queue->advance(10);
    const int rebuilds = host->stats.rebuilds - before;
    EXPECT_GE(rebuilds, 9);
    EXPECT_LE(rebuilds, 11) << "four ticks a second, one rebuild for each new second";
}
