// The staged application on a private X server, driven through XTest like a person would: the notch
// is found by its WM_CLASS and its state read from the panel's frame (collapsed or open).
#include "DesktopSession.h"
#include "SettingsOptionPoint.h"
#include "core/Defaults.h"
#include "core/ManualQueue.h"
#include "interface/apps/shelf/ShelfPanel.h"
#include "interface/notch/SettingsPanel.h"
#include "miniapps/shelf/ShelfStore.h"
#include "miniapps/todo/Todo.h"
#include "shell/NotchModel.h"
#include "ui/Layout.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace std::chrono_literals;
using testing_support::quillabyExecutable;

namespace {
// On a 1280 × 800 screen without a top panel the band is 190 × 24 at the top centre.
const WindowGeometry collapsed{539, 0, 202, 24, true, true};
const WindowGeometry open{336, 0, 608, 262, true, true};

// Built beside this test program.
std::string dragSource() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "shell_drag_source").string();
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!session.ok()) GTEST_SKIP() << "no Xvfb";
    }

    // Starts the application and waits for its collapsed notch.
    void launch(std::vector<std::string> args = {}) {
        args.insert(args.begin(), quillabyExecutable().string());
        app = session.start(args);
        ASSERT_TRUE(app->started());
        ASSERT_TRUE((panel = session.awaitPanel()).has_value()) << "the panel never appeared";
    }
    // Hovers until the notch opens and leaves until it closes: from then on the application is
    // tracking the pointer and drags.
    void waitUntilTracking() {
        ASSERT_TRUE(eventually([&] { return is(collapsed); }, 20s)) << frame();
        session.pointer({"mousemove", "640", "10"});
        ASSERT_TRUE(eventually([&] { return is(open); }, 20s)) << frame();
        session.pointer({"mousemove", "640", "700"});
        ASSERT_TRUE(eventually([&] { return is(collapsed); }, 20s)) << frame();
    }
    bool is(const WindowGeometry& expected) { return session.geometry(*panel) == expected; }
    // Clicks at (x, y) in the open notch until it closes for what the click started. The panel takes
    // clicks only once its outline follows the open body and the page has settled, which may come a
    // moment after the window's frame on a loaded machine.
    bool clickUntilCollapsed(int x, int y) {
        return eventually(
            [&] {
                session.pointer({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
                return eventually([&] { return is(collapsed); }, 10s);
            },
            30s);
    }
    std::string frame() {
        auto g = session.geometry(*panel);
        if (!g) return "gone";
        return std::to_string(g->width) + "x" + std::to_string(g->height) + "+" + std::to_string(g->x) + "+" +
               std::to_string(g->y);
    }

    // Presses over the drag source and moves away until it reports the drag.
    void startDrag(BackgroundProcess& source) {
        session.pointer({"mousemove", "180", "480"});
        session.pointer({"mousedown", "1"});
        int x = 180;
        ASSERT_TRUE(eventually(
            [&] {
                x += 6;
                session.pointer({"mousemove", std::to_string(x), "480"});
                return source.waitForLine("dragging", 50ms);
            },
            20s));
    }

    DesktopSession session;
    std::unique_ptr<BackgroundProcess> app;
    std::optional<std::string> panel;
};
} // namespace

TEST_F(EndToEnd, TheNotchOpensOnHoverAndClosesAfterThePointerLeaves) {
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(eventually([&] { return is(collapsed); }, 20s)) << frame();

    // Flush with the top edge, above everything, on every workspace, out of the task bar and pager.
    const auto state = session.property(*panel, "_NET_WM_STATE");
    for (const char* s : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                          "_NET_WM_STATE_SKIP_PAGER"})
        EXPECT_NE(state.find(s), std::string::npos) << s << " in " << state;
    EXPECT_NE(session.property(*panel, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DOCK"),
              std::string::npos);

    session.pointer({"mousemove", "640", "10"});
    EXPECT_TRUE(eventually([&] { return is(open); }, 20s)) << frame();
    // A click never gives it the keyboard.
    session.pointer({"click", "1"});
    const auto focus = session.run({"xdotool", "getwindowfocus"}).out;
    EXPECT_NE(focus, std::to_string(std::stoul(*panel, nullptr, 16)) + "\n");
    session.pointer({"mousemove", "640", "700"});
    EXPECT_TRUE(eventually([&] { return is(collapsed); }, 20s)) << frame();
}

TEST_F(EndToEnd, AFileDragOpensTheDropPageAndReleasingElsewhereClosesIt) {
    testing_support::writeText(session.home() / "photo.png", "not really a picture");
    auto source =
        session.start({dragSource(), "100", "400", "--file", (session.home() / "photo.png").string()});
    ASSERT_TRUE(source->waitForLine("ready", 30s));
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitUntilTracking());

    ASSERT_NO_FATAL_FAILURE(startDrag(*source));
    EXPECT_TRUE(eventually([&] { return is(open); }, 20s))
        << "the drop page opens while dragging: " << frame();
    session.pointer({"mousemove", "900", "600"});
    session.pointer({"mouseup", "1"});
    EXPECT_TRUE(source->waitForLine("dropped 0", 20s)) << "nothing took the drag";
    EXPECT_TRUE(eventually([&] { return is(collapsed); }, 20s)) << frame();
}

TEST_F(EndToEnd, FilesDroppedOnTheNotchAreTakenAndItStaysOpen) {
    testing_support::writeText(session.home() / "photo.png", "not really a picture");
    auto source =
        session.start({dragSource(), "100", "400", "--file", (session.home() / "photo.png").string(),
                       "--link", "https://example.org/page"});
    ASSERT_TRUE(source->waitForLine("ready", 30s));
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitUntilTracking());

    ASSERT_NO_FATAL_FAILURE(startDrag(*source));
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s)) << frame();
    // Over the open panel; keep moving there until the panel has accepted the drag, so the
    // release is a drop on it however slowly the two processes answer.
    int x = 600;
    ASSERT_TRUE(eventually(
        [&] {
            x = x == 600 ? 640 : 600;
            session.pointer({"mousemove", std::to_string(x), "120"});
            return source->waitForLine("action 1", 100ms);
        },
        20s))
        << "the panel never accepted the drag";
    session.pointer({"mouseup", "1"});
    EXPECT_TRUE(source->waitForLine("dropped 1", 20s)) << "the panel copies dropped files";
    // The drop replaced the drop page, which would have closed 0.25 s after the release, and its
    // actions page stays open even when the pointer leaves.
    session.pointer({"mousemove", "640", "700"});
    EXPECT_TRUE(throughout([&] { return is(open); }, 2s)) << frame();
}

TEST_F(EndToEnd, ATextDragLeavesTheNotchClosed) {
    auto source = session.start({dragSource(), "100", "400", "--text", "just words"});
    ASSERT_TRUE(source->waitForLine("ready", 30s));
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitUntilTracking());

    ASSERT_NO_FATAL_FAILURE(startDrag(*source));
    session.pointer({"mousemove", "900", "600"});
    EXPECT_TRUE(throughout([&] { return is(collapsed); }, 2s)) << frame();
    session.pointer({"mouseup", "1"});
    EXPECT_TRUE(source->waitForLine("dropped 0", 20s));
}

TEST_F(EndToEnd, ShowOpensTheNotchAndKeepsItOpen) {
    session.pointer({"mousemove", "100", "700"});
    ASSERT_NO_FATAL_FAILURE(launch({"--show"}));
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s)) << frame();
    EXPECT_TRUE(throughout([&] { return is(open); }, 2s)) << frame();
}

TEST_F(EndToEnd, TheBandFollowsTheDesktopsTopPanel) {
    // A desktop whose window manager reserves a 32-pixel top panel, then makes it 40.
    auto workArea = [&](int top) {
        session.run(
            {"xprop", "-root", "-f", "_NET_SUPPORTED", "32a", "-set", "_NET_SUPPORTED", "_NET_WORKAREA"});
        session.run({"xprop", "-root", "-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                     "0, " + std::to_string(top) + ", 1280, " + std::to_string(800 - top)});
    };
    workArea(32);
    ASSERT_NO_FATAL_FAILURE(launch());
    EXPECT_TRUE(eventually([&] { return is({539, 0, 202, 32, true, true}); }, 20s)) << frame();
    workArea(40);
    EXPECT_TRUE(eventually([&] { return is({539, 0, 202, 40, true, true}); }, 20s)) << frame();
}

TEST_F(EndToEnd, AClickOnATabOfTheOpenNotchSwitchesThePage) {
    session.pointer({"mousemove", "100", "700"});
    ASSERT_NO_FATAL_FAILURE(launch({"--show"}));
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s)) << frame();
    // The open body is 560 wide in the middle of the panel; its strip is as tall as the 24-point band
    // and starts with the home tab 16 points in, then the shelf tab. Going to a mini-app's page
    // remembers it as the last tab.
    const int shelfTab = open.x + 24 + 16 + 30 + 3 + 15;
    const auto defaults = session.home() / ".config/quillaby/defaults.json";
    ASSERT_TRUE(eventually(
        [&] {
            session.pointer({"mousemove", std::to_string(shelfTab), "12"});
            session.pointer({"click", "1"});
            return std::filesystem::exists(defaults) &&
                   testing_support::readText(defaults).find("\"lastTab\": \"shelf\"") != std::string::npos;
        },
        20s))
        << "the shelf tab never took the click";
    EXPECT_TRUE(is(open)) << frame();
}

TEST_F(EndToEnd, TheSettingsPageChangesTheNotchsShapeAtOnce) {
    session.pointer({"mousemove", "100", "700"});
    ASSERT_NO_FATAL_FAILURE(launch({"--show"}));
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s)) << frame();
    // The gear ends the strip, 16 points in from the body's right edge; the body hangs 24 points in
    // from the panel's edges, and the page area starts 26 points into it, 2 below the strip.
    const int gearX = open.x + 24 + 560 - 16 - 15;
    auto at = [&](const WindowGeometry& panelFrame, double stripHeight, QPointF inPage) {
        return std::vector<std::string>{"mousemove", std::to_string(int(panelFrame.x + 24 + 26 + inPage.x())),
                                        std::to_string(int(panelFrame.y + stripHeight + 2 + inPage.y()))};
    };
    // The island over the 190-point band: a 58-point band at its centre, the open shape 5 below it
    // with a 40-point strip.
    const WindowGeometry island{336, 29, 608, 278, true, true};
    const QPointF islandOption = settingsOption("Top of my screen", "Island");
    ASSERT_TRUE(eventually(
        [&] {
            session.pointer({"mousemove", std::to_string(gearX), "12"});
            session.pointer({"click", "1"});
            session.pointer(at(open, 24, islandOption));
            session.pointer({"click", "1"});
            return eventually([&] { return is(island); }, 2s);
        },
        30s))
        << frame();
    const auto defaults = session.home() / ".config/quillaby/defaults.json";
    EXPECT_TRUE(eventually(
        [&] { return testing_support::readText(defaults).find("\"screenShape\": 2") != std::string::npos; },
        10s));

    // Back to automatic: the band is no notch, so the open notch hangs from the top edge again.
    session.pointer(at(island, 40, settingsOption("Top of my screen", "Automatic")));
    session.pointer({"click", "1"});
    EXPECT_TRUE(eventually([&] { return is(open); }, 20s)) << frame();
}

TEST_F(EndToEnd, PickFromScreenTakesAPixelAnywhereKeepsItsCodeAndReopensOnTheColourPage) {
    const auto config = session.home() / ".config/quillaby";
    std::filesystem::create_directories(config);
    testing_support::writeText(config / "defaults.json", R"({"lastTab": "color"})");
    ASSERT_EQ(session.run({"xsetroot", "-solid", "#33AA66"}).status, 0);
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitUntilTracking());
    session.pointer({"mousemove", "640", "10"});
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s)) << frame();

    EXPECT_TRUE(clickUntilCollapsed(832, 39)) << "Pick from screen: the notch makes way: " << frame();
    ASSERT_TRUE(eventually([&] { return session.pointerGrabbed(); }, 20s)) << "the sampler never showed";
    // A pixel that the open notch covers: the sampler shows the screen as it was with the notch closed,
    // and once the notch opens again the pointer rests on it, so it stays open.
    session.pointer({"mousemove", "640", "200", "click", "1"});
    EXPECT_TRUE(eventually(
        [&] {
            return testing_support::readText(config / "defaults.json").find("\"#33AA66\"") !=
                   std::string::npos;
        },
        20s))
        << testing_support::readText(config / "defaults.json");
    EXPECT_TRUE(eventually([&] { return is(open); }, 20s)) << "reopened on the colour page: " << frame();
    EXPECT_FALSE(session.pointerGrabbed());
    // Its code is on the clipboard, for another program to paste.
    EXPECT_EQ(session.run({CLIP_OWNER, "--print"}).out, "text:#33AA66\n");
}

TEST_F(EndToEnd, CaptureTextStartsANewerScrivletAndSignalsItOnTheSessionBus) {
    // A stand-in Scrivlet, version 12, that only listens for the capture request.
    const auto home = session.home().path();
    const auto script = home / "scrivlet";
    testing_support::writeText(script, "#!/bin/sh\nexec timeout 30 dbus-monitor --session "
                                       "\"type='signal',interface='local.scrivlet'\" > \"$HOME/heard\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(home / ".local/share/applications");
    testing_support::writeText(home / ".local/share/applications/local.scrivlet.app.desktop",
                               "[Desktop Entry]\nType=Application\nName=Scrivlet\nExec=" + script.string() +
                                   "\nX-Scrivlet-Bundle-Version=12\n");
    std::filesystem::create_directories(home / ".config/quillaby");
    testing_support::writeText(home / ".config/quillaby/defaults.json", R"({"lastTab": "capture"})");
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitUntilTracking());
    session.pointer({"mousemove", "640", "10"});
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s)) << frame();

    EXPECT_TRUE(clickUntilCollapsed(640, 153)) << "Capture text: the notch makes way: " << frame();
    EXPECT_TRUE(eventually(
        [&] {
            return std::filesystem::exists(home / "heard") &&
                   testing_support::readText(home / "heard")
                           .find("path=/local/scrivlet; interface=local.scrivlet; member=capture") !=
                       std::string::npos;
        },
        20s))
        << "Scrivlet was started and heard the request";
}

namespace {
// Where things are on the open notch over the 190-wide band: the body is 560 wide from x 360, its
// strip 24 tall; tabs are 30 wide, 3 apart, from 16 in; the page area starts 26 in and 2 below the
// strip.
constexpr int tabY = 12;
int tabX(int index) {
    return open.x + 24 + 16 + 15 + index * 33;
}
constexpr int pageLeft = 336 + 24 + 26;
constexpr int pageTop = 24 + 2;

std::string fileText(const std::filesystem::path& p) {
    return std::filesystem::exists(p) ? testing_support::readText(p) : "";
}

// The centre of the first tile's icon within the page area, from the shelf page's own layout: the
// 50-point icon stands 5 above the file's name.
QPointF firstShelfIcon(const ShelfStore::Paths& shelved) {
    MainQueue::install(std::make_shared<ManualQueue>());
    Defaults::install(std::make_shared<MemoryDefaults>());
    auto shelf = std::make_shared<ShelfStore>(false);
    shelf->items.set(shelved);
    const QRectF name = qui::layout(ShelfPanel(shelf), {508, 190})
                            .find(QString::fromStdString(shelved.front().filename()))
                            .frame;
    return {name.center().x(), name.top() - 5 - 25};
}
} // namespace

TEST_F(EndToEnd, ATaskTypedIntoTheToDoFieldIsSavedAndANoteTypedJustBeforeQuittingToo) {
    session.pointer({"mousemove", "100", "700"});
    ASSERT_NO_FATAL_FAILURE(launch({"--show"}));
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s)) << frame();
    const auto data = session.home() / ".local/share/Quillaby";
    auto panelHasKeyboard = [&] {
        return session.run({"xdotool", "getwindowfocus"}).out ==
               std::to_string(std::stoul(*panel, nullptr, 16)) + "\n";
    };

    // The to-do tab (the fourth), then a click into its field; clicks repeat, as the open panel takes
    // them only once it has settled, and the field asks for the keyboard when it takes one. The task
    // is typed once, for real, and saved once.
    const std::string field[] = {std::to_string(pageLeft + 120), std::to_string(pageTop + 14)};
    ASSERT_TRUE(eventually(
        [&] {
            session.pointer({"mousemove", std::to_string(tabX(3)), std::to_string(tabY)});
            session.pointer({"click", "1"});
            session.pointer({"mousemove", field[0], field[1]});
            session.pointer({"click", "1"});
            return eventually(panelHasKeyboard, 2s);
        },
        30s))
        << "a click into the to-do field gives the panel the keyboard";
    session.run({"xdotool", "type", "--delay", "20", "Water the plants"});
    session.run({"xdotool", "key", "Return"});
    auto savedTodos = [&] {
        return decodeTodos(fileText(data / "todos.json")).value_or(std::vector<Todo>{});
    };
    ASSERT_TRUE(eventually([&] { return !savedTodos().empty(); }, 20s))
        << "todos.json: " << fileText(data / "todos.json");
    const auto todos = savedTodos();
    ASSERT_EQ(todos.size(), 1u) << fileText(data / "todos.json");
    EXPECT_EQ(todos.front().text, "Water the plants");
    EXPECT_FALSE(todos.front().done);
    // Escape still closes the notch from inside the field, and the focus goes back.
    session.run({"xdotool", "key", "Escape"});
    EXPECT_TRUE(eventually([&] { return !is(open); }, 20s)) << frame();
    EXPECT_TRUE(eventually(
        [&] {
            return session.run({"xdotool", "getwindowfocus"}).out !=
                   std::to_string(std::stoul(*panel, nullptr, 16)) + "\n";
        },
        10s))
        << "the panel keeps the keyboard after closing";

    // The note: typed, then Ctrl+Q at once, well within the 0.6 s the save waits.
    session.pointer({"mousemove", "640", "10"});
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s)) << frame();
    ASSERT_TRUE(eventually(
        [&] {
            session.pointer({"mousemove", std::to_string(tabX(4)), std::to_string(tabY)});
            session.pointer({"click", "1"});
            session.pointer({"mousemove", std::to_string(pageLeft + 200), std::to_string(pageTop + 80)});
            session.pointer({"click", "1"});
            return eventually(panelHasKeyboard, 2s);
        },
        30s))
        << "a click into the note gives the panel the keyboard";
    session.run({"xdotool", "type", "--delay", "20", "Keys are in the blue bowl"});
    session.run({"xdotool", "key", "ctrl+q"});
    ASSERT_TRUE(eventually([&] { return app->exited(); }, 20s)) << "Ctrl+Q quits";
    EXPECT_EQ(fileText(data / "note.txt"), "Keys are in the blue bowl");
}

TEST_F(EndToEnd, FilesKeptOnTheShelfShowThereAndATileDragsItsFileOut) {
    const auto a = session.home() / "Report.pdf";
    const auto b = session.home() / "Photo.png";
    testing_support::writeText(a, "pdf");
    testing_support::writeText(b, "png");
    auto source = session.start({dragSource(), "100", "400", "--file", a.string(), "--file", b.string()});
    auto target = session.start({dragSource(), "1000", "500", "--accept"});
    ASSERT_TRUE(source->waitForLine("ready", 30s));
    ASSERT_TRUE(target->waitForLine("ready", 30s));
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(waitUntilTracking());

    // Dropped on the right half of the drop page: "Keep on shelf".
    ASSERT_NO_FATAL_FAILURE(startDrag(*source));
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s)) << frame();
    int x = 800;
    ASSERT_TRUE(eventually(
        [&] {
            x = x == 800 ? 840 : 800;
            session.pointer({"mousemove", std::to_string(x), "120"});
            return source->waitForLine("action 1", 100ms);
        },
        20s))
        << "the panel never accepted the drag";
    session.pointer({"mouseup", "1"});
    ASSERT_TRUE(source->waitForLine("dropped 1", 20s));
    const auto defaults = session.home() / ".config/quillaby/defaults.json";
    EXPECT_TRUE(eventually(
        [&] {
            const std::string saved = fileText(defaults);
            return saved.find("\"lastTab\": \"shelf\"") != std::string::npos &&
                   saved.find(a.string()) != std::string::npos && saved.find(b.string()) != std::string::npos;
        },
        20s))
        << "the shelf page opens with both files: " << fileText(defaults);

    // The first tile is the newest file, the last one dropped.
    const QPointF icon = firstShelfIcon({b, a});
    const int iconX = pageLeft + int(icon.x()), iconY = pageTop + int(icon.y());
    session.pointer({"mousemove", std::to_string(iconX), std::to_string(iconY)});
    session.pointer({"mousedown", "1"});
    for (int step = 1; step <= 20; ++step)
        session.pointer({"mousemove", std::to_string(iconX + step * 30), std::to_string(iconY + step * 22)});
    // Over the target for a while, so it has answered the drag before the release.
    for (int wiggle = 0; wiggle < 20; ++wiggle) {
        session.pointer({"mousemove", std::to_string(1070 + wiggle % 2 * 6), "570"});
        std::this_thread::sleep_for(100ms);
    }
    session.pointer({"mouseup", "1"});
    EXPECT_TRUE(target->waitForLine("received " + b.string(), 20s)) << "the tile's file reached the target";
}
