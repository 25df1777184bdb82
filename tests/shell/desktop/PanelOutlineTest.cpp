// The real panel on a private X server, with and without a compositing manager: only the drawn
// outline shows and takes clicks (over the band and as an island, with the ears coming and going,
// after every opening style), the body stays centred while it opens, Escape and Ctrl+Q work under
// the pointer, and help texts show on the inactive panel.
#include "DesktopSession.h"
#include "SettingsOptionPoint.h"
#include "core/Defaults.h"
#include "core/ManualQueue.h"
#include "interface/notch/SettingsPanel.h"
#include "shell/NotchModel.h"
#include "ui/Layout.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::quillabyExecutable;

namespace {
// On a 1280 × 800 screen without a top panel the band is 190 × 24 at the top centre.
const WindowGeometry collapsed{539, 0, 202, 24, true, true};
const WindowGeometry open{336, 0, 608, 262, true, true};
// The open body: 560 wide in the middle of the panel, the 24-point strip and the 208-point page.
const QRect openBody(360, 0, 560, 232);

// The island over the same band: a 58-point band, the tag 70 × 20 centred on it; open, the shape
// hangs 5 below the band with a 40-point strip, 560 × 248 in the middle of the panel.
const WindowGeometry tag{605, 2, 70, 20, true, true};
const WindowGeometry islandOpen{336, 29, 608, 278, true, true};
// While a track plays the strip is 140 points wider.
const WindowGeometry playing{475, 0, 330, 24, true, true};

std::string helperWindow() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "shell_drag_source").string();
}

bool black(QRgb c) {
    return qRed(c) < 8 && qGreen(c) < 8 && qBlue(c) < 8;
}

struct Composition {
    const char* name;
    bool compositor;
    const char* style = nullptr; // the opening style chosen, for the styles' own cases
};

class PanelOutline : public ::testing::TestWithParam<Composition> {
protected:
    void SetUp() override {
        if (!session.ok()) GTEST_SKIP() << "no Xvfb";
        session.run({"xsetroot", "-solid", "#3070b0"});
        if (GetParam().compositor) {
            compositor = session.start({"xcompmgr"});
            ASSERT_TRUE(eventually([&] { return compositing(); }, 20s)) << "xcompmgr did not start";
        }
        session.pointer({"mousemove", "100", "700"});
        ASSERT_FALSE(black(pixel(20, 780))) << "the root must not look like the body";
    }

    // Whether a compositing manager owns the screen's selection, as clients see it.
    bool compositing() { return session.selectionOwned("_NET_WM_CM_S0"); }

    QRgb pixel(int x, int y) {
        const QImage image = session.grab(QRect(x, y, 1, 1));
        return image.isNull() ? qRgb(255, 0, 255) : image.pixel(0, 0);
    }
    // The root's colour, read far from the panel at the same time (a compositor paints its own).
    bool isRoot(int x, int y) {
        const QRgb c = pixel(x, y);
        const QRgb rootColour = pixel(20, 780);
        return std::abs(qRed(c) - qRed(rootColour)) <= 2 && std::abs(qGreen(c) - qGreen(rootColour)) <= 2 &&
               std::abs(qBlue(c) - qBlue(rootColour)) <= 2;
    }
    bool isBlack(int x, int y) { return black(pixel(x, y)); }
    // Whether (x, y) shows the same as (refX, refY), a point of what lies below the panel.
    bool sameAs(int x, int y, int refX, int refY) {
        const QRgb c = pixel(x, y), ref = pixel(refX, refY);
        return std::abs(qRed(c) - qRed(ref)) <= 2 && std::abs(qGreen(c) - qGreen(ref)) <= 2 &&
               std::abs(qBlue(c) - qBlue(ref)) <= 2;
    }
    // Whether some pixel in `area` is bright (white symbols and bars on the black body).
    bool anyBright(const QRect& area) {
        const QImage image = session.grab(area);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) > 150) return true;
        return false;
    }
    // A click at (x, y) reaches `below` there (it printed where it was pressed).
    bool clickReaches(BackgroundProcess& below, int x, int y) {
        session.pointer({"mousemove", std::to_string(x), std::to_string(y), "click", "1"});
        return below.waitForLine("pressed " + std::to_string(x) + " " + std::to_string(y), 5s);
    }

    void launch(std::vector<std::string> args = {}, const std::vector<std::string>& env = {}) {
        args.insert(args.begin(), quillabyExecutable().string());
        app = session.start(args, env);
        ASSERT_TRUE(app->started());
        ASSERT_TRUE((panel = session.awaitPanel()).has_value()) << "the panel never appeared";
    }
    bool is(const WindowGeometry& expected) { return session.geometry(*panel) == expected; }

    // The body's extent along a row of the screen: the first and last pixels that are not the root's.
    std::optional<std::pair<int, int>> bodyAlong(int y) {
        const QImage row = session.grab(QRect(0, y, 1280, 1));
        if (row.isNull()) return std::nullopt;
        const QRgb rootColour = row.pixel(0, 0);
        auto differs = [&](int x) {
            const QRgb c = row.pixel(x, 0);
            return std::abs(qRed(c) - qRed(rootColour)) > 2 || std::abs(qGreen(c) - qGreen(rootColour)) > 2 ||
                   std::abs(qBlue(c) - qBlue(rootColour)) > 2;
        };
        int first = 0, last = 1279;
        while (first < 1280 && !differs(first))
            ++first;
        while (last >= 0 && !differs(last))
            --last;
        if (first > last) return std::nullopt;
        return std::make_pair(first, last);
    }

    DesktopSession session;
    std::unique_ptr<BackgroundProcess> compositor;
    std::unique_ptr<BackgroundProcess> app;
    std::optional<std::string> panel;
};

TEST_P(PanelOutline, OnlyTheOutlineShowsOpenCollapsedAndWhileClosing) {
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(eventually([&] { return is(collapsed); }, 20s));
    // The collapsed strip: black in the middle; its flared top corners and its rounded bottom
    // corners leave the root showing inside the window's rectangle.
    // A compositor shows the window before its first paint (black) and catches up with each paint a
    // moment later, so what it shows is waited for.
    EXPECT_TRUE(eventually([&] { return isBlack(640, 12); }, 10s));
    for (auto [x, y] : {std::pair{540, 5}, {739, 5}, {545, 23}, {734, 23}})
        EXPECT_TRUE(eventually([&] { return isRoot(x, y); }, 5s)) << x << "," << y;

    session.pointer({"mousemove", "640", "10"});
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s));
    EXPECT_TRUE(eventually([&] { return isBlack(640, 200) && isBlack(370, 220); }, 10s));
    // The margins around the open body, 8 to 30 pixels out.
    for (auto [x, y] : {std::pair{345, 100}, {935, 100}, {640, 245}, {352, 255}, {928, 240}})
        EXPECT_TRUE(eventually([&] { return isRoot(x, y); }, 5s)) << x << "," << y;

    // Leaving closes the home page at once; the panel keeps its open frame for a while so that the
    // close can play, and what the body left behind shows the root again long before that.
    session.pointer({"mousemove", "640", "700"});
    ASSERT_TRUE(eventually([&] { return !isBlack(640, 200); }, 10s)) << "the body never shrank";
    // The first look can catch an edge of the shrinking body passing over a point.
    EXPECT_TRUE(eventually([&] { return !is(open) || (isRoot(640, 200) && isRoot(380, 120)); }, 5s));
    ASSERT_TRUE(eventually([&] { return is(collapsed); }, 20s));
    EXPECT_TRUE(eventually([&] { return isRoot(380, 120) && isBlack(640, 12); }, 5s));
}

TEST_P(PanelOutline, ClicksOutsideTheOutlineReachTheWindowBelow) {
    auto below = session.start({helperWindow(), "300", "0", "--size", "700", "300"});
    ASSERT_TRUE(below->waitForLine("ready", 30s));
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(eventually([&] { return is(collapsed); }, 20s));
    EXPECT_TRUE(eventually([&] { return isBlack(640, 12); }, 10s));

    // A flared corner of the collapsed strip, clicked once the panel has given it up (its input
    // shape is set just after the paint that shows the strip).
    ASSERT_TRUE(eventually([&] { return !session.takesClicksAt(*panel, 540, 4); }, 10s));
    session.pointer({"mousemove", "540", "4"});
    session.pointer({"click", "1"});
    EXPECT_TRUE(below->waitForLine("pressed 540 4", 10s));

    // The margins of the open panel.
    session.pointer({"mousemove", "640", "10"});
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s));
    EXPECT_TRUE(eventually([&] { return isBlack(370, 220); }, 10s));
    for (auto [x, y] : {std::pair{350, 100}, {930, 150}, {640, 242}}) {
        ASSERT_TRUE(eventually([&] { return !session.takesClicksAt(*panel, x, y); }, 10s)) << x << "," << y;
        session.pointer({"mousemove", std::to_string(x), std::to_string(y)});
        session.pointer({"click", "1"});
        EXPECT_TRUE(below->waitForLine("pressed " + std::to_string(x) + " " + std::to_string(y), 10s))
            << x << "," << y;
    }
    // The body itself keeps its clicks.
    EXPECT_TRUE(session.takesClicksAt(*panel, 640, 150));
    session.pointer({"mousemove", "640", "150"});
    session.pointer({"click", "1"});
    EXPECT_FALSE(below->waitForLine("pressed 640 150", 1s));
}

TEST_P(PanelOutline, TheBodyStaysCentredWhileItOpens) {
    // Along row 12 the body spans its width less the two 6-point flares at the top.
    const int collapsedSpan = collapsed.width - 12, openSpan = openBody.width() - 12;
    ASSERT_NO_FATAL_FAILURE(launch());
    // Every picture of the opening, as fast as the server gives them; on a busy machine the panel
    // may draw few frames, so it opens again until some were caught between the two shapes.
    int between = 0;
    for (int attempt = 0; attempt < 4 && between < 2; ++attempt) {
        session.pointer({"mousemove", "640", "700"});
        ASSERT_TRUE(eventually([&] { return is(collapsed) && isBlack(640, 12) && isRoot(380, 120); }, 20s));
        session.pointer({"mousemove", "640", "10"});
        std::optional<std::pair<int, int>> last;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            auto along = bodyAlong(12);
            if (!along || along == last) continue;
            last = along;
            const auto [first, end] = *along;
            const int span = end - first + 1;
            if (span > collapsedSpan + 1 && span < openSpan - 1) ++between;
            EXPECT_NEAR((first + end) / 2.0, 639.5, 2) << first << "–" << end;
            if (span >= openSpan) break;
        }
    }
    EXPECT_GE(between, 2) << "too few pictures of the opening itself";
}

TEST_P(PanelOutline, EscapeClosesTheNotchUnderThePointerOnly) {
    session.pointer({"mousemove", "100", "700"});
    ASSERT_NO_FATAL_FAILURE(launch({"--show"}));
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s));
    // Pinned open, away from the pointer: Escape is someone else's.
    session.pointer({"key", "Escape"});
    EXPECT_TRUE(throughout([&] { return is(open); }, 1s));
    session.pointer({"mousemove", "640", "150"});
    // The grab is taken on the next look at the pointer.
    EXPECT_TRUE(eventually(
        [&] {
            session.pointer({"key", "Escape"});
            return is(collapsed);
        },
        10s));
}

TEST_P(PanelOutline, EscapeRightAfterThePointerArrivesClosesTheNotch) {
    // A window manager, as on a desktop: the keyboard's focus is its business, not the pointer's.
    auto manager = session.start({"openbox", "--sm-disable"});
    session.pointer({"mousemove", "100", "700"});
    ASSERT_NO_FATAL_FAILURE(launch({"--show"}));
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(testing::Message() << "attempt " << attempt);
        ASSERT_TRUE(eventually([&] { return is(open) && isBlack(370, 220); }, 20s));
        // Escape a moment after the pointer comes onto the open notch, before the next look at it.
        session.pointer({"mousemove", "640", "150", "sleep", "0.15", "key", "Escape"});
        EXPECT_TRUE(eventually([&] { return is(collapsed); }, 5s)) << "Escape went elsewhere";
        // Open again (it stays open once the pointer leaves), with the pointer away.
        session.pointer({"mousemove", "640", "10"});
        ASSERT_TRUE(eventually([&] { return is(open); }, 20s));
        session.pointer({"mousemove", "100", "700"});
    }
}

TEST_P(PanelOutline, CtrlQQuitsOverTheOpenNotchOnly) {
    session.pointer({"mousemove", "100", "700"});
    ASSERT_NO_FATAL_FAILURE(launch({"--show"}));
    ASSERT_TRUE(eventually([&] { return is(open) && isBlack(370, 220); }, 20s));
    // Away from the notch the keys are the other applications'.
    session.pointer({"key", "ctrl+q"});
    EXPECT_TRUE(throughout([&] { return !app->exited(); }, 1s));
    session.pointer({"mousemove", "640", "150", "sleep", "0.15", "key", "ctrl+q"});
    EXPECT_TRUE(eventually([&] { return app->exited(); }, 10s)) << "Ctrl+Q over the open notch did not quit";
}

TEST_P(PanelOutline, AHelpTextShowsOverTheInactivePanel) {
    ASSERT_NO_FATAL_FAILURE(launch({"--show"}));
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s));
    EXPECT_TRUE(eventually([&] { return isBlack(370, 220); }, 10s));
    // Resting on the home tab, 16 points into the strip; the help text comes after the usual delay.
    auto helpShown = [&] {
        for (const auto& w : session.findWindows("quillaby", "Quillaby"))
            if (w != *panel) return true;
        return false;
    };
    int nudge = 0;
    EXPECT_TRUE(eventually(
        [&] {
            nudge = 1 - nudge;
            session.pointer({"mousemove", std::to_string(openBody.x() + 16 + 14 + nudge), "12"});
            return eventually(helpShown, 3s);
        },
        12s))
        << "no help text window";
}

TEST_P(PanelOutline, TheIslandOpensAndClosesDrawnEveryTime) {
    ASSERT_NO_FATAL_FAILURE(launch({}, {"QUILLABY_SHAPE=island"}));
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(testing::Message() << "opening " << round);
        ASSERT_TRUE(eventually([&] { return is(tag); }, 20s));
        // The tag: black in the middle, its rounded corners leave the root showing.
        EXPECT_TRUE(eventually([&] { return isBlack(640, 12) && isRoot(606, 3) && isRoot(674, 21); }, 10s));

        session.pointer({"mousemove", "640", "12"});
        ASSERT_TRUE(eventually([&] { return is(islandOpen); }, 20s));
        // Inside the open shape, at its middle and near its corners, black; in the panel's margins
        // (beyond where the open island's shadow reaches) the root.
        EXPECT_TRUE(eventually(
            [&] { return isBlack(640, 150) && isBlack(372, 70) && isBlack(908, 230) && isBlack(640, 270); },
            10s));
        for (auto [x, y] : {std::pair{338, 150}, {941, 100}, {640, 305}, {340, 303}})
            EXPECT_TRUE(eventually([&] { return isRoot(x, y); }, 5s)) << x << "," << y;

        session.pointer({"mousemove", "640", "700"});
        ASSERT_TRUE(eventually([&] { return is(tag); }, 20s));
        EXPECT_TRUE(eventually([&] { return isBlack(640, 12) && isRoot(640, 150) && isRoot(606, 3); }, 10s));
    }
}

TEST_P(PanelOutline, TheEarsComeWhenMusicPlaysAndGoWhenItStops) {
    // A session bus of its own, so that no other test's player plays here.
    const std::string bus = "unix:path=" + (session.home() / "bus").string();
    // Its address is printed once it accepts connections (its socket file exists a moment sooner).
    auto daemon = session.start(
        {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address", "--address=" + bus});
    ASSERT_TRUE(eventually(
        [&] {
            for (const auto& line : daemon->lines(100ms))
                if (line.rfind("unix:", 0) == 0) return true;
            return false;
        },
        10s));
    const std::vector<std::string> onBus = {"DBUS_SESSION_BUS_ADDRESS=" + bus};
    auto player = session.startWithInput({FAKE_MPRIS_PLAYER, "--name", "Outline"}, onBus);
    ASSERT_TRUE(eventually(
        [&] {
            for (const auto& line : player->lines(100ms))
                if (line.rfind("ready", 0) == 0) return true;
            return false;
        },
        10s));
    ASSERT_NO_FATAL_FAILURE(launch({}, onBus));
    ASSERT_TRUE(eventually([&] { return is(collapsed); }, 20s));
    // One opening and closing first.
    session.pointer({"mousemove", "640", "10"});
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s));
    session.pointer({"mousemove", "640", "700"});
    ASSERT_TRUE(eventually([&] { return is(collapsed) && isBlack(640, 12) && isRoot(380, 120); }, 20s));

    for (const char* line : {"title Song", "artist Band", "status Playing", "changed"})
        player->say(line);
    ASSERT_TRUE(eventually([&] { return is(playing); }, 20s)) << "the strip never widened";
    // The whole wider strip is drawn, ears and all: black from flare to flare along its middle, the
    // artwork and bars on the left, mute and next on the right.
    EXPECT_TRUE(eventually(
        [&] {
            const auto along = bodyAlong(12);
            return along && std::abs(along->first - 481) <= 1 && std::abs(along->second - 798) <= 1;
        },
        10s))
        << "the body does not span the wider strip";
    EXPECT_TRUE(
        eventually([&] { return anyBright(QRect(482, 2, 60, 20)) && anyBright(QRect(740, 2, 58, 20)); }, 10s))
        << "the ears are not drawn";
    for (auto [x, y] : {std::pair{476, 5}, {803, 5}, {481, 23}, {798, 23}})
        EXPECT_TRUE(isRoot(x, y)) << x << "," << y;

    for (const char* line : {"status Paused", "changed"})
        player->say(line);
    ASSERT_TRUE(eventually([&] { return is(collapsed); }, 20s)) << "the strip never narrowed";
    // The plain strip again, with its flares and rounded corners, and no ears.
    EXPECT_TRUE(eventually(
        [&] {
            return isBlack(640, 12) && isRoot(540, 5) && isRoot(739, 5) && isRoot(545, 23) && isRoot(734, 23);
        },
        10s));
    EXPECT_FALSE(anyBright(QRect(539, 0, 202, 24)));
}

// Each opening style, chosen on the settings page, leaves both outlines as they should be.
class OpeningStyle : public PanelOutline {};

TEST_P(OpeningStyle, LeavesTheOpenAndClosedOutlines) {
    auto below = session.start({helperWindow(), "300", "0", "--size", "700", "300"});
    ASSERT_TRUE(below->waitForLine("ready", 30s));
    // What shows where nothing of the panel is: the window below, right of the open panel.
    auto isBelow = [&](int x, int y) { return sameAs(x, y, 990, 150); };
    auto openOutline = [&] {
        // Black just inside the body's bottom edge, the window below just outside it and in the
        // margins, once a spring has settled (it swings past the edge on its way), and clicks there
        // reach it.
        auto outline = [&] {
            return isBlack(640, 229) && isBelow(640, 235) && isBelow(352, 120) && isBelow(928, 120) &&
                   isBelow(640, 258);
        };
        EXPECT_TRUE(eventually([&] { return throughout(outline, 500ms); }, 10s));
        EXPECT_TRUE(clickReaches(*below, 640, 236));
        EXPECT_TRUE(clickReaches(*below, 345, 60));
    };
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(eventually([&] { return is(collapsed); }, 20s));
    session.pointer({"mousemove", "640", "10"});
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s));

    // On the settings page, the style chosen: the notch closes and opens again with it. The page
    // area starts 24 + 26 points in from the panel's left, 2 below the strip.
    const int gearX = open.x + 24 + 560 - 16 - 15;
    const QPointF option = settingsOption("Animation", GetParam().style);
    const std::string optionX = std::to_string(int(open.x + 50 + option.x()));
    const std::string optionY = std::to_string(int(24 + 2 + option.y()));
    ASSERT_TRUE(eventually(
        [&] {
            session.pointer({"mousemove", std::to_string(gearX), "12", "click", "1"});
            session.pointer({"mousemove", optionX, optionY, "click", "1"});
            return eventually([&] { return !is(open); }, 2s);
        },
        20s))
        << "the preview never closed the notch";
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s));
    openOutline();

    // Closed with Escape: the plain strip, and nothing of the open body left.
    session.pointer({"mousemove", "640", "150", "sleep", "0.2", "key", "Escape"});
    ASSERT_TRUE(eventually([&] { return is(collapsed); }, 20s));
    EXPECT_TRUE(eventually(
        [&] {
            return isBlack(640, 12) && isBelow(540, 5) && isBelow(739, 5) && isBelow(545, 23) &&
                   isBelow(734, 23) && isBelow(640, 150);
        },
        10s));
    EXPECT_TRUE(clickReaches(*below, 540, 4));
    EXPECT_TRUE(clickReaches(*below, 640, 30));

    // Opened again by pointing at it, with the same style.
    session.pointer({"mousemove", "640", "10"});
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s));
    openOutline();
}

INSTANTIATE_TEST_SUITE_P(Styles, OpeningStyle,
                         ::testing::Values(Composition{"plain_smooth", false, "Smooth"},
                                           Composition{"plain_bouncy", false, "Bouncy"},
                                           Composition{"plain_snappy", false, "Snappy"},
                                           Composition{"plain_stretch", false, "Stretch"},
                                           Composition{"plain_glide", false, "Glide"},
                                           Composition{"composited_smooth", true, "Smooth"},
                                           Composition{"composited_bouncy", true, "Bouncy"},
                                           Composition{"composited_snappy", true, "Snappy"},
                                           Composition{"composited_stretch", true, "Stretch"},
                                           Composition{"composited_glide", true, "Glide"}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Sessions, PanelOutline,
                         ::testing::Values(Composition{"plain", false}, Composition{"composited", true}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
