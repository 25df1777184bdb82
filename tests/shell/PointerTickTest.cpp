#include "ShellFixture.h"

using Mode = NotchModel::Mode;

TEST_F(ShellTest, RestingOnTheNotchOpensOnTheThirdTick) {
    startTicking();
    moveTo(onNotch.x, onNotch.y);
    ticks(2);
    EXPECT_FALSE(model->expanded());
    ticks(1);
    EXPECT_TRUE(model->expanded());
    EXPECT_EQ(model->mode(), Mode::home());
    EXPECT_EQ(window.current, openFrame);
}

TEST_F(ShellTest, OpensOnTheLastTabWhenItIsStillOn) {
    defaults->set("lastTab", std::string("todo"));
    startTicking();
    moveTo(onNotch.x, onNotch.y);
    ticks(3);
    EXPECT_EQ(model->mode(), Mode::app(AppID::todo));
}

TEST_F(ShellTest, PassingOverTheNotchDoesNotOpenIt) {
    startTicking();
    for (int i = 0; i < 4; ++i) {
        moveTo(onNotch.x, onNotch.y);
        ticks(2);
        moveTo(farAway.x, farAway.y);
        ticks(1);
    }
    EXPECT_FALSE(model->expanded());
}

TEST_F(ShellTest, TheHotAreaReachesJustBeyondTheBand) {
    startTicking();
    // The band is (545, 0, 190, 24); the hot area reaches 4 beyond it sideways and 3 below.
    moveTo(542, 26);
    ticks(3);
    EXPECT_TRUE(model->expanded());
    moveTo(farAway.x, farAway.y);
    model->collapse();
    queue->advance(1);
    moveTo(540, 10);
    ticks(6);
    moveTo(640, 27);
    ticks(6);
    EXPECT_FALSE(model->expanded());
}

TEST_F(ShellTest, AHeldButtonNeverOpensByHover) {
    startTicking();
    moveTo(onNotch.x, onNotch.y);
    press();
    ticks(10);
    EXPECT_FALSE(model->expanded());
    release();
    ticks(2);
    EXPECT_FALSE(model->expanded());
    ticks(1);
    EXPECT_TRUE(model->expanded());
}

TEST_F(ShellTest, OpenOnClickOpensOnlyForAPressThatStartsOnTheNotch) {
    defaults->set("openOnClick", true);
    startTicking();
    moveTo(onNotch.x, onNotch.y);
    ticks(10);
    EXPECT_FALSE(model->expanded()) << "resting does not open";

    moveTo(farAway.x, farAway.y);
    press();
    ticks(1);
    moveTo(onNotch.x, onNotch.y);
    ticks(5);
    EXPECT_FALSE(model->expanded()) << "moving on with the button down does not open";
    release();
    ticks(1);

    press();
    ticks(1);
    EXPECT_TRUE(model->expanded());
}

TEST_F(ShellTest, OpenOnClickCountsATapShorterThanATick) {
    defaults->set("openOnClick", true);
    startTicking();
    moveTo(farAway.x, farAway.y);
    tap();
    ticks(3);
    EXPECT_FALSE(model->expanded()) << "a tap elsewhere";
    moveTo(onNotch.x, onNotch.y);
    ticks(3);
    EXPECT_FALSE(model->expanded());
    tap();
    ticks(1);
    EXPECT_TRUE(model->expanded());
}

TEST_F(ShellTest, ThePointerOverTheOpenNotchIsReportedUntilItLeavesOrTheNotchCloses) {
    std::vector<bool> reports;
    startTicking();
    tick->overOpenNotchChanged = [&](bool over) { reports.push_back(over); };
    moveTo(onNotch.x, onNotch.y);
    ticks(3);
    ASSERT_TRUE(model->expanded());
    ticks(2);
    EXPECT_EQ(reports, std::vector<bool>({true}));
    moveTo(onNotch.x, 200); // on the open page
    ticks(2);
    moveTo(farAway.x, farAway.y);
    ticks(1);
    EXPECT_EQ(reports, std::vector<bool>({true, false}));
    moveTo(onNotch.x, 200);
    ticks(1);
    model->collapse();
    ticks(1);
    EXPECT_EQ(reports, std::vector<bool>({true, false, true, false}));
}

TEST_F(ShellTest, AFileDragAnywhereOpensTheDropPageAndReleasingElsewhereClosesIt) {
    startTicking();
    moveTo(farAway.x, farAway.y);
    press();
    ticks(2);
    drags.start(/*withFiles*/ true);
    ticks(1);
    EXPECT_TRUE(model->expanded());
    EXPECT_EQ(model->mode(), Mode::drop());
    EXPECT_EQ(window.current, openFrame);

    ticks(10);
    EXPECT_TRUE(model->expanded()) << "the drop page stays open during the drag";
    release();
    ticks(1);
    queue->advance(0.2);
    EXPECT_TRUE(model->expanded());
    queue->advance(0.1);
    EXPECT_FALSE(model->expanded());
    queue->advance(0.6);
    EXPECT_EQ(window.current, collapsedFrame);
}

TEST_F(ShellTest, ADropOnTheNotchKeepsItsPage) {
    startTicking();
    press();
    ticks(1);
    drags.start(true);
    ticks(1);
    ASSERT_EQ(model->mode(), Mode::drop());
    // The drop arrives while the button is still down, as the panel receives it.
    model->dropped({"/tmp/photo.png"});
    release();
    ticks(20);
    EXPECT_TRUE(model->expanded());
    EXPECT_EQ(model->mode(), Mode::actions());
}

TEST_F(ShellTest, ADragWithoutFilesIsExaminedOnceAndIgnored) {
    startTicking();
    press();
    ticks(1);
    drags.start(/*withFiles*/ false);
    ticks(5);
    EXPECT_FALSE(model->expanded());
    EXPECT_EQ(drags.examined, 1);
    drags.files = true; // the same drag, seen again: not examined again
    ticks(5);
    EXPECT_FALSE(model->expanded());
    release();
    ticks(1);

    // A press that began before the drag started still sees it.
    press();
    ticks(3);
    drags.start(true);
    ticks(1);
    EXPECT_EQ(model->mode(), Mode::drop());
}

TEST_F(ShellTest, ADragThatStartsBetweenTheSameTwoTicksAsThePressIsSeen) {
    startTicking();
    ticks(2);
    press();
    drags.start(true);
    ticks(1);
    EXPECT_EQ(model->mode(), Mode::drop());
}

TEST_F(ShellTest, ADragChangeBeforeThePressIsNotANewDrag) {
    startTicking();
    drags.start(true);
    ticks(2);
    press();
    ticks(5);
    EXPECT_FALSE(model->expanded());
}

TEST_F(ShellTest, BusyPagesAreNotReplacedByAFileDrag) {
    const Mode busy[] = {Mode::done({"/tmp/a.jpg"}), Mode::failed("nope"), Mode::actions(),
                         Mode::working("PNG")};
    startTicking();
    for (const auto& mode : busy) {
        SCOPED_TRACE(describe(mode));
        openOn(mode);
        moveTo(onNotch.x, onNotch.y);
        press();
        ticks(1);
        drags.start(true);
        ticks(2);
        EXPECT_EQ(model->mode(), mode);
        release();
        ticks(10);
        EXPECT_EQ(model->mode(), mode);
    }
}

TEST_F(ShellTest, AFileDragOverAMiniAppPageSwitchesToTheDropPage) {
    // A shelf tile dragged out of the notch changes the drag pasteboard like any other drag.
    startTicking();
    openOn(Mode::app(AppID::shelf));
    moveTo(onNotch.x, onNotch.y);
    press();
    ticks(1);
    drags.start(true);
    ticks(1);
    EXPECT_EQ(model->mode(), Mode::drop());
}

TEST_F(ShellTest, ClosingRulesWhileThePointerIsOutside) {
    struct Case {
        Mode mode;
        bool key;
        double staysOpenAt;         // seconds outside
        std::optional<double> shut; // closed by then; none: never closes
    } cases[] = {
        {Mode::home(), false, 0.15, 0.35},
        {Mode::done({"/tmp/a.jpg"}), false, 5.9, 6.2},
        {Mode::failed("nope"), false, 5.9, 6.2},
        {Mode::app(AppID::todo), false, 0.75, 1.0},
        {Mode::settings(), false, 0.75, 1.0},
        {Mode::arrange(), false, 0.75, 1.0},
        {Mode::more(), false, 0.75, 1.0},
        {Mode::app(AppID::note), true, 10, std::nullopt},
        {Mode::working("JPG"), false, 10, std::nullopt},
        {Mode::drop(), false, 10, std::nullopt},
        {Mode::actions(), false, 10, std::nullopt},
    };
    startTicking();
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.mode));
        moveTo(onNotch.x, onNotch.y);
        openOn(c.mode);
        window.key = c.key;
        ticks(1);
        moveTo(farAway.x, farAway.y);
        // The first tick outside starts the clock.
        ticks(1);
        queue->advance(c.staysOpenAt);
        EXPECT_TRUE(model->expanded());
        if (c.shut) {
            queue->advance(*c.shut - c.staysOpenAt);
            EXPECT_FALSE(model->expanded());
        }
        window.key = false;
        model->collapse();
        queue->advance(1);
    }
}

TEST_F(ShellTest, ComingBackInsideRestartsTheClock) {
    startTicking();
    openOn(Mode::home());
    moveTo(farAway.x, farAway.y);
    ticks(4);
    moveTo(onNotch.x, onNotch.y);
    ticks(1);
    moveTo(600, 200); // inside the open shape
    ticks(10);
    moveTo(farAway.x, farAway.y);
    ticks(4);
    EXPECT_TRUE(model->expanded());
    ticks(2);
    EXPECT_FALSE(model->expanded());
}

TEST_F(ShellTest, APinnedNotchStaysOpenOutside) {
    startTicking();
    tick->pinOpen();
    openOn(Mode::home());
    moveTo(farAway.x, farAway.y);
    queue->advance(10);
    EXPECT_TRUE(model->expanded());
    model->collapse();
    queue->advance(1);
    EXPECT_FALSE(model->expanded()) << "an explicit close still closes";
}

TEST_F(ShellTest, OverTheIslandTheTagAboveTheOpenShapeCountsAsInside) {
    defaults->set("screenShape", 2);
    placement->measureNotch();
    startTicking();
    // The tag is (605, 2, 70, 20); the open shape starts 29 down, its pointer area 15 down.
    moveTo(640, 5);
    ticks(3);
    ASSERT_TRUE(model->expanded());
    Changes expanded(model->expanded);
    ticks(20);
    EXPECT_TRUE(expanded.seen.empty()) << "never closed";
    moveTo(700, 5); // beside the tag, above the open shape
    ticks(6);
    EXPECT_FALSE(model->expanded());
}

TEST_F(ShellTest, TheClipboardIsPolledEveryTenthTickOpenOrClosed) {
    startTicking();
    int polls = 0;
    tick->pollClipboard = [&] { ++polls; };
    ticks(9);
    EXPECT_EQ(polls, 0);
    ticks(1);
    EXPECT_EQ(polls, 1);
    openOn(Mode::app(AppID::todo));
    moveTo(600, 200);
    ticks(20);
    EXPECT_EQ(polls, 3);
}

TEST_F(ShellTest, TheTickStopsWithItsHandle) {
    startTicking();
    timer.cancel();
    moveTo(onNotch.x, onNotch.y);
    ticks(10);
    EXPECT_FALSE(model->expanded());
}
