/*
 * Tests DesktopWorkspace against a private session bus, so no real file manager takes part. A fake
 * file manager on a second connection records each ShowItems call and answers it with a reply or,
 * when told to, an error. The workspace gets a callback that records the URLs it would hand to the
 * desktop instead of opening them. reveal asks the file manager first and opens the first file's
 * folder when no service owns the name or the call fails. Replies arrive asynchronously, so tests
 * spin the event loop with spinUntil, and settled() waits for earlier replies before checking that
 * something did not happen.
 */
#include "platform/DesktopWorkspace.h"
#include "support/PrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <gtest/gtest.h>

namespace {
// The well-known bus name; handleMessage also checks it as the interface name.
const char* const fileManagerName = "org.freedesktop.FileManager1";

// A file manager that notes every ShowItems call and answers it, or fails it when told to.
class FakeFileManager : public QDBusVirtualObject {
public:
    struct Call {
        QStringList uris;
        QString startupId;
    };
    std::vector<Call> calls;
    bool fails = false;

    // The tests never introspect the fake, so it describes nothing.
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
        // Returning false leaves any message other than ShowItems on this interface unhandled by
        // the fake.
        if (m.interface() != fileManagerName || m.member() != "ShowItems") return false;
        const auto args = m.arguments();
        // value() gives an empty variant for a missing argument, so a call with too few arguments
        // is recorded with an empty list or id.
        calls.push_back({args.value(0).toStringList(), args.value(1).toString()});
        // Each recorded call gets exactly one answer, so the caller's pending call finishes
        // whether fails is set or not.
        bus.send(fails ? m.createErrorReply("org.freedesktop.DBus.Error.Failed", "no window")
                       : m.createReply());
        return true;
    }
};

} // namespace

// Each test has a session bus of its own, so no real file manager takes part.
class DesktopWorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // PrivateBus runs its own daemon; without one, every test stops here instead of reaching
        // the user's session bus.
        ASSERT_TRUE(bus.started()) << "dbus-daemon is needed";
        // The workspace's own connection; TearDown drops it before the fixture's other members go
        // away.
        client = std::make_unique<QDBusConnection>(bus.connect("workspace"));
        ASSERT_TRUE(client->isConnected());
    }
    void TearDown() override { client.reset(); }
    // Puts the fake file manager on the bus under its well-known name.
    void startFileManager() {
        // A second connection, so the file manager is a different peer from the workspace's
        // client.
        QDBusConnection manager = bus.connect("file-manager");
        ASSERT_TRUE(manager.registerVirtualObject("/org/freedesktop/FileManager1", &fileManager));
        ASSERT_TRUE(manager.registerService(fileManagerName));
    }
    // Answers once every message this test's connection sent to the file manager before has had its
    // reply handled: replies come back in order, and are handled in the order they came.
    bool settled() {
        // Sent to the same name and path as ShowItems from the same connection, so its reply is
        // handled after the replies to everything sent earlier.
        QDBusMessage ping = QDBusMessage::createMethodCall(fileManagerName, "/org/freedesktop/FileManager1",
                                                           "org.freedesktop.DBus.Peer", "Ping");
        // Kept in a shared_ptr so the flag stays valid for the slot even if spinUntil gives up and
        // returns first.
        auto answered = std::make_shared<bool>(false);
        auto* watcher = new QDBusPendingCallWatcher(client->asyncCall(ping));
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [answered](QDBusPendingCallWatcher* w) {
            *answered = true;
            // deleteLater frees the watcher after its own signal has returned.
            w->deleteLater();
        });
        // False when the ping got no answer within spinUntil's wait, which the tests turn into a
        // failed assertion.
        return spinUntil([answered] { return *answered; });
    }
    DesktopWorkspace workspace() {
        // The callback stands in for the desktop opener: it records the URL in opened and reports
        // success.
        return DesktopWorkspace(*client, [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }

    PrivateBus bus;
    std::unique_ptr<QDBusConnection> client;
    FakeFileManager fileManager;
    std::vector<QUrl> opened;
};

TEST_F(DesktopWorkspaceTest, RevealAsksTheFileManagerToShowEveryFileByUri) {
    startFileManager();
    auto ws = workspace();
    // The space and '#' in these paths check the escaping: space becomes %20 and '#' becomes %23
    // in the URIs expected below.
    ws.reveal({"/tmp/Holiday photos/a b.png", "/tmp/other/c#1.pdf"});
    ASSERT_TRUE(spinUntil([&] { return !fileManager.calls.empty(); }));
    EXPECT_EQ(fileManager.calls[0].uris,
              QStringList({"file:///tmp/Holiday%20photos/a%20b.png", "file:///tmp/other/c%231.pdf"}));
    EXPECT_EQ(fileManager.calls[0].startupId, "");
    // Waits until the ShowItems reply has been handled, so a fallback would already have run
    // before opened is checked.
    ASSERT_TRUE(settled());
    EXPECT_TRUE(opened.empty()) << "the file manager answered: no folder is opened as well";
    EXPECT_EQ(fileManager.calls.size(), 1u);
}

TEST_F(DesktopWorkspaceTest, WithoutAFileManagerRevealOpensTheFirstFilesFolder) {
    auto ws = workspace();
    // No service owns the name here, so the call fails and only the first path's folder,
    // "/tmp/first folder", is opened.
    ws.reveal({"/tmp/first folder/a.png", "/tmp/second/b.png"});
    ASSERT_TRUE(spinUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile("/tmp/first folder")});
}

TEST_F(DesktopWorkspaceTest, AFileManagerThatFailsTheCallAlsoFallsBackToTheFolder) {
    startFileManager();
    // The fake still records the call, then answers it with an error reply.
    fileManager.fails = true;
    auto ws = workspace();
    ws.reveal({"/srv/results/out.pdf"});
    ASSERT_TRUE(spinUntil([&] { return !opened.empty(); }));
    // One recorded call shows the fallback followed an error answer, not a missing service.
    EXPECT_EQ(fileManager.calls.size(), 1u);
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile("/srv/results")});
}

TEST_F(DesktopWorkspaceTest, OpenHandsTheFileToItsDefaultApplication) {
    startFileManager();
    auto ws = workspace();
    ws.open("/tmp/My report.pdf");
    // open calls the callback at once, so the check needs no spinning.
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl::fromLocalFile("/tmp/My report.pdf")});
    // An empty selection; settled() then shows that no ShowItems call went out and no folder was
    // opened.
    ws.reveal({});
    ASSERT_TRUE(settled());
    EXPECT_TRUE(fileManager.calls.empty()) << "an empty selection is not sent";
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(DesktopWorkspaceTest, OpenURLHandsOnlyAbsoluteWebAddressesToTheBrowser) {
    auto ws = workspace();
    // Only the absolute web address reaches the callback; text with spaces and an empty string are
    // dropped.
    ws.openURL("https://quillaby.app");
    ws.openURL("not an address");
    ws.openURL("");
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl("https://quillaby.app")});
}
