// The small Qt pieces of the menu-bar application: menus, the update check, the Escape key, the
// panel's frame.
#include "core/ManualQueue.h"
#include "shell/desktop/EditMenu.h"
#include "shell/desktop/EscapeKeyFilter.h"
#include "shell/desktop/FilePick.h"
#include "shell/desktop/NotchPanel.h"
#include "shell/desktop/StatusItem.h"
#include "shell/desktop/UpdateCheck.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace {
// Linear search by exact text, including the "…" character; the first match wins, and null comes
// back when nothing matches.
QAction* actionTitled(const QList<QAction*>& actions, const QString& title) {
    for (QAction* a : actions)
        if (a->text() == title) return a;
    return nullptr;
}

// Only boxes that are both top-level and visible count, so a hidden or already closed alert is
// left out and a size of one means exactly one alert is showing.
QList<QMessageBox*> openAlerts() {
    QList<QMessageBox*> alerts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) alerts << box;
    return alerts;
}

// After closing, pending deferred deletions are delivered, so any box that deletes itself on close
// is gone before a later test scans the top-level widgets.
void closeAll(const QList<QMessageBox*>& alerts) {
    for (auto* box : alerts)
        box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Records key codes in arrival order, to show which presses the escape filter lets through and
// which it swallows.
class KeyRecorder : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys.push_back(e->key()); }
};
} // namespace

// Receives URLs that would open in the browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // URLs in the order the https handler received them.
    QList<QUrl> opened;
public slots:
    // setUrlHandler names this method by string, so it must stay a slot with this exact signature
    // to be invoked.
    void open(const QUrl& url) { opened << url; }
};

TEST(StatusItem, TheMenuOffersItsFourEntries) {
    // Each callback only counts its calls, so triggering one entry must raise its own counter and
    // leave the other alone.
    int picks = 0, checks = 0;
    StatusItem item([&] { ++picks; }, [&] { ++checks; });
    QStringList titles;
    // Separators are shown as a dash, so the expected list pins both the entries' order and where
    // the separator sits.
    for (QAction* a : item.menu()->actions())
        titles << (a->isSeparator() ? QStringLiteral("—") : a->text());
    EXPECT_EQ(titles, (QStringList{"Convert a File…", "Check for Updates…", "—", "Quit"}));
    EXPECT_EQ(item.quitAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    actionTitled(item.menu()->actions(), "Convert a File…")->trigger();
    actionTitled(item.menu()->actions(), "Check for Updates…")->trigger();
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(checks, 1);
}

TEST(EditMenu, TheEditingActionsReachTheFocusedField) {
    QWidget window;
    auto* field = new QLineEdit(QStringLiteral("hello world"), &window);
    EditMenu menu(&window);
    window.show();
    // The window is shown and made active first so that setFocus really moves focus to the field,
    // which the editing actions then work on.
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

    QStringList titles;
    for (QAction* a : menu.actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"Undo", "Cut", "Copy", "Paste", "Select All"}));
    EXPECT_EQ(window.actions().size(), 5) << "the keys work on the window";

    actionTitled(menu.actions(), "Select All")->trigger();
    EXPECT_EQ(field->selectedText(), "hello world");
    actionTitled(menu.actions(), "Cut")->trigger();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello world");
    actionTitled(menu.actions(), "Undo")->trigger();
    EXPECT_EQ(field->text(), "hello world");
    // Clearing the field directly leaves "hello world" on the clipboard from the cut, so Paste
    // alone has to bring the text back.
    field->clear();
    actionTitled(menu.actions(), "Paste")->trigger();
    EXPECT_EQ(field->text(), "hello world");
}

TEST(UpdateCheck, WithoutAFeedTheAlertTellsWhereUpdatesComeFrom) {
    int closes = 0;
    BundleInfo info;
    info.website = "quillaby.app";
    UpdateCheck check(info, [&] { ++closes; });
    EXPECT_FALSE(check.hasUpdater());
    // check() returns with the alert still open, so it is found among the visible top-level
    // widgets right after; closeAll at the end keeps it out of later tests.
    check.check();
    const auto alerts = openAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->text(), "Updates are not set up in this test build.");
    EXPECT_EQ(alerts[0]->informativeText(), "Copies downloaded from quillaby.app update themselves.");
    EXPECT_EQ(alerts[0]->buttons().size(), 1);
    EXPECT_EQ(alerts[0]->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(closes, 0) << "the notch stays as it was";
    closeAll(alerts);
}

TEST(UpdateCheck, WithAFeedTheNotchClosesAndTheFeedIsAsked) {
    UrlCatcher browser;
    // https URLs go to the catcher's slot instead of a browser; the handler is removed right after
    // the check so the override does not outlive this test.
    QDesktopServices::setUrlHandler("https", &browser, "open");
    int closes = 0;
    BundleInfo info;
    info.updateFeed = "https://example.org/quillaby/feed.xml";
    UpdateCheck check(info, [&] { ++closes; });
    EXPECT_TRUE(check.hasUpdater());
    check.check();
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(browser.opened, (QList<QUrl>{QUrl("https://example.org/quillaby/feed.xml")}));
    EXPECT_TRUE(openAlerts().isEmpty());
}

TEST(EscapeKeyFilter, EscapeInThePanelClosesAndGoesNoFurther) {
    auto queue = std::make_shared<ManualQueue>();
    // With a ManualQueue installed, posted work waits until drain() runs it, which is how the test
    // sees the close happen on a later turn rather than inside the key event.
    MainQueue::install(queue);
    QWidget panel, dialog;
    auto* field = new KeyRecorder(&panel);
    auto* elsewhere = new KeyRecorder(&dialog);
    int escapes = 0;
    EscapeKeyFilter filter(&panel, [&] { ++escapes; });
    // Installed on the whole application, the filter sees key presses for every widget; it is a
    // stack object, so it is removed before the test ends.
    qApp->installEventFilter(&filter);

    auto press = [](QWidget* w, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    press(field, Qt::Key_Escape);
    EXPECT_TRUE(field->keys.empty());
    EXPECT_EQ(escapes, 0) << "the close runs on the next turn";
    queue->drain();
    EXPECT_EQ(escapes, 1);

    // A non-Escape key inside the panel and an Escape in another top-level window must both reach
    // their widgets, and neither may trigger a second close.
    press(field, Qt::Key_A);
    press(elsewhere, Qt::Key_Escape);
    queue->drain();
    EXPECT_EQ(field->keys, (std::vector<int>{Qt::Key_A}));
    EXPECT_EQ(elsewhere->keys, (std::vector<int>{Qt::Key_Escape})) << "other windows keep their keys";
    EXPECT_EQ(escapes, 1);
    qApp->removeEventFilter(&filter);
}

TEST(FilePick, ChosenFilesArriveInTheDialogsOrderAndCancellingDoesNothing) {
    testing_support::TempDir dir;
    testing_support::writeText(dir / "b.pdf", "x");
    testing_support::writeText(dir / "a.png", "x");
    std::vector<Paths> chosen;
    auto openDialog = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) return d;
        return static_cast<QFileDialog*>(nullptr);
    };

    pickFiles([&](const Paths& paths) { chosen.push_back(paths); });
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles) << "several files, no folders";
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    dialog->setDirectory(QString::fromStdString(dir.path().string()));
    // The quoted, space-separated list selects both files, b before a, so the expected result
    // shows the dialog's order is kept rather than a name sort.
    dialog->selectFile(QStringLiteral("\"b.pdf\" \"a.png\""));
    static_cast<QDialog*>(dialog)->accept();
    // Delivers deferred deletions so a dialog that deletes itself after closing is gone before the
    // next pickFiles looks for an open one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], (Paths{dir / "b.pdf", dir / "a.png"}));

    pickFiles([&](const Paths& paths) { chosen.push_back(paths); });
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Rejection must not call the callback, and no visible dialog may remain.
    EXPECT_EQ(chosen.size(), 1u);
    EXPECT_EQ(openDialog(), nullptr);
}

TEST(NotchPanel, FramesOnHalfPixelsReadBackAsSet) {
    // frame() keeps fractional coordinates while geometry() is in whole pixels: 657.5 reads back
    // as 657.5 from frame() but as 658 from geometry().
    NotchPanel panel({657.5, 0, 197, 32});
    EXPECT_EQ(panel.frame(), (ScreenRect{657.5, 0, 197, 32}));
    EXPECT_EQ(panel.geometry(), QRect(658, 0, 197, 32));
    auto* content = new QWidget;
    panel.setContent(content);
    panel.orderFront();
    panel.setFrame({452, 0, 608, 270});
    EXPECT_EQ(panel.frame(), (ScreenRect{452, 0, 608, 270}));
    // The content fills the whole new frame from its own origin: 608 by 270 at 0,0.
    EXPECT_EQ(content->geometry(), QRect(0, 0, 608, 270));
    // The panel must never take keyboard focus, so clicking it leaves the window in front focused.
    EXPECT_TRUE(panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

#include "DesktopPiecesTest.moc"
