// Start-up wiring of the menu-bar application, on Qt's offscreen platform (one 800 × 600 screen
// without a top panel, so the band is (305, 0, 190, 24)) and virtual time. The pointer tick is not
// advanced here except while the notch is pinned open: the end-to-end tests drive it for real.
#include "shell/desktop/AppDelegate.h"
#include "core/Bundle.h"
#include "core/Defaults.h"
#include "core/ManualQueue.h"
#include "core/NotificationCenter.h"
#include "core/Settings.h"
#include "media/PrivateSoundServer.h"
#include "miniapps/Notifications.h"
#include "platform/CanberraSoundPlayer.h"
#include "shell/ShellNotifications.h"
#include "shell/desktop/DropHostingView.h"
#include "shell/desktop/NotchPanel.h"
#include "support/FakeServices.h"
#include "support/TestSupport.h"
#include "ui/ViewHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {
// The offscreen band (305, 0, 190, 24) widened by 6 on each side: x 305 − 6 = 299, width 190 + 12
// = 202.
const QRect collapsedFrame(299, 0, 202, 24);
// The open panel, centred on the 800-wide screen: (800 − 608) / 2 = 96.
const QRect openFrame(96, 0, 608, 262);

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The queue and defaults are installed globally, so the delegate's queued work runs when
        // the test drains or advances this queue, and its settings live in memory.
        MainQueue::install(queue);
        Defaults::install(defaults);
        // Points the bundle at the staged library; tests that want no adapter repoint it at an
        // empty folder.
        bundle::setRoot(testing_support::stage() / "lib/quillaby");
    }
    void TearDown() override {
        // The delegate is released first, then the bundle root is cleared and any alerts a test
        // raised (such as the updates message) are closed.
        delegate.reset();
        bundle::setRoot({});
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w)) w->close();
        // Delivers pending deferred deletions, which processEvents alone leaves queued.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Creates the delegate from the given arguments and services, checks that the model and hub
    // exist before launch() is called, then launches and settles.
    void launch(std::vector<std::string> args = {"quillaby"}, Services services = fakeServices()) {
        delegate = AppDelegate::create(std::move(args), std::move(services));
        ASSERT_TRUE(delegate->model());
        ASSERT_TRUE(delegate->hub()->apps) << "the model and the hub exist before launch";
        delegate->launch();
        settle();
    }
    void settle() {
        // The queue is drained on both sides of processEvents, because Qt events can queue more
        // work and queued work can post more events.
        queue->drain();
        QCoreApplication::processEvents();
        queue->drain();
    }
    qui::ViewHost* view() {
        // Null when the panel's content is not a DropHostingView.
        auto* host = dynamic_cast<DropHostingView*>(panel()->content());
        return host ? dynamic_cast<qui::ViewHost*>(host->rootView()) : nullptr;
    }
    QImage picture() {
        settle();
        return view()->grab().toImage();
    }
    // Sends a left press and then a release straight to the view at `p`; the release reports no
    // buttons held.
    void click(QPoint p) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, p, view()->mapToGlobal(p), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view(), &e);
        }
        settle();
    }
    NotchPanel* panel() {
        // The first top-level NotchPanel, or null when there is none.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = dynamic_cast<NotchPanel*>(w)) return p;
        return nullptr;
    }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    std::shared_ptr<AppDelegate> delegate;
};
} // namespace

TEST_F(AppDelegateTest, LaunchShowsTheCollapsedNotchAndWiresTheModel) {
    launch();
    NotchPanel* p = panel();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->geometry(), collapsedFrame);
    EXPECT_NE(dynamic_cast<DropHostingView*>(p->content()), nullptr);

    // Turning an app off in the hub must reach the model, while other apps stay on.
    delegate->hub()->apps->setOn(AppID::todo, false);
    EXPECT_FALSE(delegate->model()->isAppOn(AppID::todo));
    EXPECT_TRUE(delegate->model()->isAppOn(AppID::shelf));

    delegate->model()->expand(NotchModel::Mode::home());
    // Expanding the model moves the panel to the open frame without a further settle.
    EXPECT_EQ(p->geometry(), openFrame) << "layoutChanged places the panel";
}

TEST_F(AppDelegateTest, DropsOnThePanelReachTheModel) {
    launch();
    auto* host = dynamic_cast<DropHostingView*>(panel()->content());
    ASSERT_NE(host, nullptr);
    // The sequence a real drop makes: entering, moving, then dropping a file, which opens the
    // actions page.
    host->onInside(true);
    EXPECT_TRUE(delegate->model()->dragInside());
    host->onMove(0.9);
    host->onDrop({"/tmp/photo.png"});
    EXPECT_EQ(delegate->model()->mode(), NotchModel::Mode::actions());
    EXPECT_EQ(panel()->geometry(), openFrame);
}

TEST_F(AppDelegateTest, EscapeInThePanelClosesTheNotch) {
    launch();
    delegate->model()->expand(NotchModel::Mode::app(AppID::note));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the panel's content widget, not to the root view.
    QCoreApplication::sendEvent(panel()->content(), &escape);
    settle();
    EXPECT_FALSE(delegate->model()->expanded());
}

TEST_F(AppDelegateTest, TheSettingsPagesPostsAreObserved) {
    launch();
    // Stands for the settings page asking for updates; the delegate answers with an alert whose
    // text is checked below.
    NotificationCenter::shared().post(notchCheckForUpdates);
    settle();
    bool alert = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            alert = box->text() == "Updates are not set up in this test build.";
    EXPECT_TRUE(alert);

    // With screenShape 2, the screen-change post turns on the island. After 0.6 s the panel is the
    // centred island tag: 365 + 70 / 2 = 400.
    defaults->set("screenShape", 2);
    NotificationCenter::shared().post(notchScreenParametersChanged);
    settle();
    queue->advance(0.6);
    EXPECT_TRUE(delegate->model()->island());
    EXPECT_EQ(panel()->geometry(), QRect(365, 2, 70, 20)) << "the island tag on the band";
}

TEST_F(AppDelegateTest, ShowOpensAndPinsTheNotch) {
    launch({"quillaby", "--show"});
    EXPECT_TRUE(delegate->model()->expanded());
    EXPECT_EQ(delegate->model()->mode(), NotchModel::Mode::home());
    EXPECT_EQ(panel()->geometry(), openFrame);
    // Three virtual seconds later, the pinned notch is still open.
    queue->advance(3);
    EXPECT_TRUE(delegate->model()->expanded()) << "it never closes by itself";
}

TEST_F(AppDelegateTest, ShowWithFilesOpensOnTheirActions) {
    launch({"quillaby", "--show", "/tmp/one.png", "/tmp/two.png"});
    EXPECT_EQ(delegate->model()->mode(), NotchModel::Mode::actions());
    EXPECT_EQ(delegate->model()->files(), (Paths{"/tmp/one.png", "/tmp/two.png"}));
}

TEST_F(AppDelegateTest, APlayingTrackSamplesLevelsAndWidensTheCollapsedStrip) {
    // No adapter in this bundle: the track is set here, as the snapshot mode sets it.
    testing_support::TempDir noAdapter;
    // With an empty bundle root no adapter sets the track, so the test sets it itself.
    bundle::setRoot(noAdapter.path());
    launch();
    auto music = delegate->hub()->music;
    auto sound = delegate->hub()->sound;
    EXPECT_FALSE(sound->running());
    EXPECT_EQ(panel()->geometry(), collapsedFrame);

    music->now.set(NowPlaying{"Song", "Band", true, "Player", "org.example.Player"});
    EXPECT_TRUE(sound->running()) << "sampling follows at once";
    settle();
    // The band widened by 140 for a playing track: 190 + 140 = 330 wide, and (800 − 330) / 2 =
    // 235.
    EXPECT_EQ(panel()->geometry(), QRect(235, 0, 330, 24)) << "the band and 140 while music plays";

    // Pausing stops the sampling and narrows the strip back to the collapsed frame.
    music->playPause();
    EXPECT_FALSE(sound->running());
    settle();
    EXPECT_EQ(panel()->geometry(), collapsedFrame);
}

TEST_F(AppDelegateTest, ThePanelDrawsTheRootViewFromItsTopCentre) {
    launch({"quillaby", "--show"});
    ASSERT_NE(view(), nullptr);
    queue->advance(1);
    QImage open = picture();
    ASSERT_EQ(open.size(), QSize(608, 262));
    // The middle of the open panel is opaque black, while the left margin and the bottom edge are
    // fully transparent.
    EXPECT_EQ(open.pixel(304, 120), qRgba(0, 0, 0, 255)) << "the open body";
    EXPECT_EQ(qAlpha(open.pixel(10, 100)), 0) << "the margins are transparent";
    EXPECT_EQ(qAlpha(open.pixel(304, 250)), 0);

    delegate->model()->collapse();
    queue->advance(1);
    QImage collapsed = picture();
    ASSERT_EQ(collapsed.size(), QSize(202, 24));
    EXPECT_EQ(collapsed.pixel(101, 12), qRgba(0, 0, 0, 255)) << "the empty black strip";
}

TEST_F(AppDelegateTest, ClickingATabOnTheOpenPanelSwitchesThePage) {
    launch({"quillaby", "--show"});
    queue->advance(1);
    // On the 190 × 24 band the strip is 24 tall; its first tab (home) starts 16 into the 560-wide
    // body, which hangs 24 in from the panel's edge. The second tab is the shelf.
    click(QPoint(24 + 16 + 30 + 3 + 15, 12));
    EXPECT_EQ(delegate->model()->mode(), NotchModel::Mode::app(AppID::shelf));
    click(QPoint(10, 100)); // the transparent margin takes no part
    EXPECT_EQ(delegate->model()->mode(), NotchModel::Mode::app(AppID::shelf));
    EXPECT_TRUE(delegate->model()->expanded());
}

TEST_F(AppDelegateTest, ChangingAnySettingRebuildsTheView) {
    launch();
    settle();
    int rebuilds = view()->host().stats.rebuilds;
    // Writing 2 to each known setting key must cause exactly one rebuild per key.
    for (const SettingKey& key : settings::all) {
        defaults->set(key.name, 2);
        settle();
        EXPECT_EQ(view()->host().stats.rebuilds, ++rebuilds) << key.name;
    }
    defaults->set("someOtherKey", 2);
    settle();
    EXPECT_EQ(view()->host().stats.rebuilds, rebuilds) << "keys that are no settings are not the view's";
}

TEST_F(AppDelegateTest, TheCountdownWidensTheStripWhileItRunsAndEndsWithTheSoundAndTheTimerPage) {
    testing_support::TempDir noAdapter;
    bundle::setRoot(noAdapter.path());
    auto played = std::make_shared<std::vector<std::string>>();
    Services services = fakeServices();
    // NotedSounds records sound names into `played` instead of playing them.
    services.soundPlayer = std::make_unique<NotedSounds>(played);
    launch({"quillaby"}, std::move(services));
    auto timer = delegate->hub()->timer;

    timer->remaining.set(3);
    timer->start();
    settle();
    EXPECT_EQ(panel()->geometry(), QRect(235, 0, 330, 24)) << "the band and 140 while the countdown runs";
    delegate->hub()->music->now.set(NowPlaying{"Song", "Band", true, "Player", "org.example.Player"});
    settle();
    // Countdown and music together: 190 + 212 = 402 wide, and (800 − 402) / 2 = 199.
    EXPECT_EQ(panel()->geometry(), QRect(199, 0, 402, 24)) << "and 212 while music plays too";
    delegate->hub()->music->now.set(std::nullopt);
    settle();

    // At 2.5 s of the 3 s countdown, nothing has played and the notch is still closed.
    queue->advance(2.5);
    EXPECT_TRUE(played->empty());
    EXPECT_FALSE(delegate->model()->expanded());
    // 3.25 s in all is past the end: the "complete" sound plays, the timer page opens and the
    // panel takes the open frame.
    queue->advance(0.75);
    settle();
    EXPECT_EQ(*played, std::vector<std::string>{"complete"});
    EXPECT_TRUE(delegate->model()->expanded());
    EXPECT_EQ(delegate->model()->mode(), NotchModel::Mode::app(AppID::timer));
    EXPECT_EQ(panel()->geometry(), openFrame);
    EXPECT_TRUE(timer->finished());
}

TEST_F(AppDelegateTest, TheCountdownsEndPlaysThroughTheSoundServer) {
    // A private sound server at 48000 Hz with two channels; PULSE_SERVER points the real player at
    // it.
    PrivateSoundServer server(48000, 2);
    ::setenv("PULSE_SERVER", server.address().c_str(), 1);
    ASSERT_TRUE(server.start());
    testing_support::TempDir noAdapter;
    bundle::setRoot(noAdapter.path());
    Services services = fakeServices();
    services.soundPlayer = std::make_unique<CanberraSoundPlayer>();
    launch({"quillaby"}, std::move(services));

    delegate->hub()->timer->remaining.set(3);
    delegate->hub()->timer->start();
    queue->advance(3.25);
    settle();
    EXPECT_EQ(delegate->model()->mode(), NotchModel::Mode::app(AppID::timer));
    EXPECT_EQ(panel()->geometry(), openFrame);
    bool heard = false;
    // Polls for up to 500 × 20 ms = 10 s for a stream on the server, since playback happens
    // outside virtual time.
    for (int i = 0; i < 500 && !heard; ++i) {
        heard = !server.playingStreams().empty();
        if (!heard) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(heard) << "no sound stream started on the server";
    // The delegate is destroyed before the variable is unset, so the player goes while the
    // variable still names the private server.
    delegate.reset();
    ::unsetenv("PULSE_SERVER");
}
