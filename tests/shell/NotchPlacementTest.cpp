#include "ShellFixture.h"

TEST_F(ShellTest, OpeningTakesTheOpenFrameAtOnceAndClosingShrinksLater) {
    model->expand(NotchModel::Mode::home());
    EXPECT_EQ(window.current, openFrame);
    placement->layout();
    EXPECT_EQ(window.frames.size(), 1u) << "an equal frame is left alone";

    model->collapse();
    queue->advance(0.5);
    EXPECT_EQ(window.current, openFrame) << "the close plays inside the open frame";
    queue->advance(0.06);
    EXPECT_EQ(window.current, collapsedFrame);
}

TEST_F(ShellTest, ReopeningWithinTheRefitDelayKeepsTheOpenFrame) {
    model->expand(NotchModel::Mode::home());
    model->collapse();
    queue->advance(0.3);
    model->expand(NotchModel::Mode::home());
    queue->advance(1);
    EXPECT_EQ(window.frames, (std::vector<ScreenRect>{openFrame}));
}

TEST_F(ShellTest, ClosingGivesTheKeyboardBack) {
    model->expand(NotchModel::Mode::app(AppID::todo));
    window.key = true;
    model->collapse();
    EXPECT_EQ(window.resigned, 1);
    model->expand(NotchModel::Mode::home());
    model->collapse();
    EXPECT_EQ(window.resigned, 1) << "a panel that is not key is left alone";
}

TEST_F(ShellTest, MusicAndCountdownWidenTheClosedStripOnTheNextTurn) {
    placement->setPlaying(true);
    EXPECT_EQ(window.current, collapsedFrame);
    queue->drain();
    EXPECT_EQ(window.current, (ScreenRect{475, 0, 330, 24}));
    placement->setTiming(true);
    queue->drain();
    EXPECT_EQ(window.current, (ScreenRect{439, 0, 402, 24}));

    // While open nothing moves until the next close.
    model->expand(NotchModel::Mode::home());
    placement->setTiming(false);
    queue->drain();
    EXPECT_EQ(window.current, openFrame);
    model->collapse();
    queue->advance(0.6);
    EXPECT_EQ(window.current, (ScreenRect{475, 0, 330, 24}));

    const auto before = window.frames.size();
    placement->setPlaying(false);
    placement->setPlaying(false);
    queue->drain();
    EXPECT_EQ(window.frames.size(), before + 1) << "repeats are dropped";
}

TEST_F(ShellTest, ScreenChangesMeasureAgainAndMoveThePanel) {
    // A notched display joins first in the system's order: the notch moves onto it.
    auto observing = placement->observeScreenChanges();
    screens.screens.insert(screens.screens.begin(), notchedScreen({0, 0, 1512, 982}, 185, 32));
    screens.main = 1;
    NotificationCenter::shared().post(notchScreenParametersChanged);
    EXPECT_EQ(placement->notchRect(), (ScreenRect{545, 0, 190, 24})) << "measured on the next turn";
    queue->advance(0.6);
    EXPECT_EQ(placement->notchRect(), (ScreenRect{663.5, 0, 185, 32}));
    EXPECT_EQ(model->notch, (NotchModel::Size{185, 32}));
    EXPECT_EQ(window.current, (ScreenRect{657.5, 0, 197, 32}));

    // Unplugged again: back to the main screen's band.
    screens.screens.erase(screens.screens.begin());
    screens.main = 0;
    NotificationCenter::shared().post(notchScreenParametersChanged);
    queue->advance(0.6);
    EXPECT_EQ(window.current, collapsedFrame);

    // The settings page's new shape applies at once.
    defaults->set("screenShape", 2);
    NotificationCenter::shared().post(notchScreenParametersChanged);
    queue->advance(0.6);
    EXPECT_TRUE(model->island());
    EXPECT_EQ(window.current, (ScreenRect{605, 2, 70, 20}));

    // While open the panel moves at once.
    defaults->set("screenShape", 0);
    model->expand(NotchModel::Mode::home());
    NotificationCenter::shared().post(notchScreenParametersChanged);
    queue->drain();
    EXPECT_FALSE(model->island());
    EXPECT_EQ(window.current, openFrame);

    observing.cancel();
    screens.screens = {plainScreen({0, 0, 1920, 1080}, 24)};
    NotificationCenter::shared().post(notchScreenParametersChanged);
    queue->advance(1);
    EXPECT_EQ(placement->notchRect(), (ScreenRect{545, 0, 190, 24})) << "no longer observed";
}

TEST_F(ShellTest, NoScreensKeepsTheLastMeasurement) {
    screens.screens.clear();
    placement->measureNotch();
    EXPECT_EQ(placement->notchRect(), (ScreenRect{545, 0, 190, 24}));
}

TEST_F(ShellTest, TheShapeVariableBeatsTheSetting) {
    defaults->set("screenShape", 2);
    ::setenv("QUILLABY_SHAPE", "auto", 1);
    placement->measureNotch();
    EXPECT_FALSE(model->island());
    ::setenv("QUILLABY_SHAPE", "Island", 1);
    placement->measureNotch();
    EXPECT_TRUE(model->island());
    ::unsetenv("QUILLABY_SHAPE");
}
