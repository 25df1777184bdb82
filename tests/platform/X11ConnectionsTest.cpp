#include "platform/X11Clipboard.h"
#include "platform/X11FrontApplication.h"
#include "platform/X11Pointer.h"
#include "platform/XTestKeyboard.h"
#include "shell/desktop/DesktopSession.h"

#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;

// A server that goes away ends only our connections to it, never the process: Xlib's own handling
// (still installed here, where no Qt connection to a display replaces it) would end the process
// from whichever thread met the broken connection first, the clipboard reader's included. The
// reader's thread ends, the pointer answers where it was last, the keyboard can no longer post and
// no application is in front.
TEST(X11Connections, AServerThatGoesAwayEndsOurConnectionsAndNothingElse) {
    DesktopSession session;
    ASSERT_TRUE(session.ok());
    testing_support::ScopedVariable display("DISPLAY", session.display());
    X11Clipboard clipboard({}, session.display());
    X11Pointer pointer;
    XTestKeyboard keyboard;
    X11FrontApplication front(session.display());
    ASSERT_TRUE(keyboard.canPost());
    const PointerState before = pointer.read();
    const long count = clipboard.changeCount();

    session.killServer();
    // Reads first, as the application's tick would: each meets the end of its connection.
    const PointerState after = pointer.read();
    EXPECT_EQ(after.location.x, before.location.x);
    EXPECT_EQ(after.location.y, before.location.y);
    EXPECT_EQ(front.front(), std::nullopt);
    keyboard.post({"a", 0});
    EXPECT_FALSE(keyboard.canPost());
    EXPECT_FALSE(keyboard.post({"a", 0}));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(clipboard.changeCount(), count);
    // Their ends (the reader's thread is joined, the connections closed) wait for nothing.
}
