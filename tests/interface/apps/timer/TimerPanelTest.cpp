/*
 * Checks the timer panel and its link to TimerStore. It covers the time and the line under it, the
 * preset capsules and which one is chosen, the Start, Pause and Reset buttons, and the finished
 * state. Tests click through the host or call the store directly, then advance the queue, whose
 * unit is the second, so rebuilds and hover effects settle before texts are read by their view's
 * id.
 */
#include "interface/apps/timer/TimerPanel.h"
#include "miniapps/timer/TimerStore.h"
#include "support/widgets/PageFixture.h"

using namespace qui;

namespace {
class TimerPanelTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        show([this] { return TimerPanel(timer); });
    }
    void TearDown() override {
        // The store is released before the base fixture's teardown.
        timer.reset();
        PageTest::TearDown();
    }
    // Lets rebuilds and the button's hover settle.
    void settle() { queue->advance(0.5); }
    // The text drawn inside the view with id `key`.
    qui::Layout::Found textIn(const QString& key) { return firstInside("Text", key); }

    // A fresh store for each test; the first test expects it to start on 25 minutes.
    std::shared_ptr<TimerStore> timer = TimerStore::create();
};
} // namespace

TEST_F(TimerPanelTest, ShowsTheTimeLengthAndTheChosenPreset) {
    auto time = textIn("timer.time");
    ASSERT_TRUE(time);
    EXPECT_EQ(time.text, "25:00");
    EXPECT_EQ(time.color, white());
    EXPECT_EQ(time.node->env->font, (Font{46, Weight::semibold, Design::rounded, true}));
    EXPECT_EQ(textIn("timer.line").text, "25 minutes");
    EXPECT_NEAR(textIn("timer.line").color.alphaF(), 0.5, 0.005);
    // The time's column is 230 wide at the page's leading edge; the presets follow 22 points on.
    EXPECT_NEAR(time.frame.center().x(), 115, 0.5);
    EXPECT_NEAR(find("preset.5").frame.left(), 230 + 22, 0.5);

    // The first pass checks the default of 25; the second clicks the 45 capsule and checks every
    // preset again.
    for (int chosen : {25, 45}) {
        SCOPED_TRACE(chosen);
        if (chosen != 25) click(centre("preset." + QString::number(chosen)));
        for (int m : TimerStore::presets) {
            auto p = find("preset." + QString::number(m));
            EXPECT_EQ(p.frame.size(), QSizeF(38, 28));
            EXPECT_EQ(find(QString::number(m)).color, m == chosen ? black() : white(0.85)) << m;
            EXPECT_EQ(p.color, m == chosen ? white() : white(0.12)) << m;
        }
    }
    // Drawn as laid out: the chosen capsule white, the others faint.
    const QImage picture = host->render();
    for (int m : {25, 45}) {
        const QRectF f = find("preset." + QString::number(m)).frame;
        // The render is at twice the point size, hence the factor 2; the sample is 8 in and 5 down
        // from the capsule's corner, inside its fill.
        const QColor c = QColor::fromRgba(picture.pixel(int((f.left() + 8) * 2), int((f.top() + 5) * 2)));
        // An alpha of 31 is white(0.12) rounded (0.12 × 255 = 30.6); the chosen capsule is opaque.
        EXPECT_EQ(c.alpha(), m == 45 ? 255 : 31) << m;
    }
    EXPECT_EQ(timer->minutes(), 45);
    EXPECT_EQ(textIn("timer.time").text, "45:00");
    EXPECT_EQ(textIn("timer.line").text, "45 minutes");
}

TEST_F(TimerPanelTest, StartPauseAndResetDriveTheStore) {
    click(centre("Start"));
    EXPECT_TRUE(timer->running());
    settle();
    EXPECT_EQ(textIn("timer.line").text, "Shows beside the notch while it runs");
    ASSERT_TRUE(find("Pause"));
    EXPECT_FALSE(find("Start"));
    // Ten seconds of queue time take 25:00 to 24:50.
    queue->advance(10);
    EXPECT_EQ(textIn("timer.time").text, "24:50");

    click(centre("Pause"));
    EXPECT_FALSE(timer->running());
    settle();
    EXPECT_EQ(textIn("timer.time").text, "24:50");
    click(centre("Reset"));
    settle();
    EXPECT_EQ(textIn("timer.time").text, "25:00");
}

TEST_F(TimerPanelTest, TheEndShowsTimesUpInGreen) {
    timer->choose(5);
    timer->start();
    // Five minutes and one second run past the end of a 5-minute timer.
    queue->advance(5 * 60 + 1);
    auto time = textIn("timer.time");
    EXPECT_EQ(time.text, "Time's up");
    ASSERT_TRUE(time);
    EXPECT_EQ(time.color, green);
    // Time's up is set at 30 points, smaller than the 46 of the running time.
    EXPECT_EQ(time.node->env->font.size, 30);
    EXPECT_EQ(textIn("timer.line").text, "5 minutes");
    ASSERT_TRUE(find("Start")) << "after the end the button starts again";
}
