// The real panel on a private X server, with and without a compositing manager: only the drawn
// outline shows and takes clicks, the body stays centred while it opens, Escape closes the notch
// under the pointer, and help texts show on the inactive panel.
#include "DesktopSession.h"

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

std::string helperWindow() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "shell_drag_source").string();
}

bool black(QRgb c) {
    return qRed(c) < 8 && qGreen(c) < 8 && qBlue(c) < 8;
}

struct Composition {
    const char* name;
    bool compositor;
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

    void launch(std::vector<std::string> args = {}) {
        args.insert(args.begin(), quillabyExecutable().string());
        app = session.start(args);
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
    EXPECT_TRUE(eventually([&] { return isBlack(640, 12); }, 10s));
    for (auto [x, y] : {std::pair{540, 5}, {739, 5}, {545, 23}, {734, 23}})
        EXPECT_TRUE(isRoot(x, y)) << x << "," << y;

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
    if (is(open)) {
        EXPECT_TRUE(isRoot(640, 200));
        EXPECT_TRUE(isRoot(380, 120));
    }
    ASSERT_TRUE(eventually([&] { return is(collapsed); }, 20s));
    EXPECT_TRUE(isRoot(380, 120));
    EXPECT_TRUE(isBlack(640, 12));
}

TEST_P(PanelOutline, ClicksOutsideTheOutlineReachTheWindowBelow) {
    auto below = session.start({helperWindow(), "300", "0", "--size", "700", "300"});
    ASSERT_TRUE(below->waitForLine("ready", 30s));
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(eventually([&] { return is(collapsed); }, 20s));
    EXPECT_TRUE(eventually([&] { return isBlack(640, 12); }, 10s));

    // A flared corner of the collapsed strip.
    session.pointer({"mousemove", "540", "4"});
    session.pointer({"click", "1"});
    EXPECT_TRUE(below->waitForLine("pressed 540 4", 10s));

    // The margins of the open panel.
    session.pointer({"mousemove", "640", "10"});
    ASSERT_TRUE(eventually([&] { return is(open); }, 20s));
    EXPECT_TRUE(eventually([&] { return isBlack(370, 220); }, 10s));
    for (auto [x, y] : {std::pair{350, 100}, {930, 150}, {640, 242}}) {
        session.pointer({"mousemove", std::to_string(x), std::to_string(y)});
        session.pointer({"click", "1"});
        EXPECT_TRUE(below->waitForLine("pressed " + std::to_string(x) + " " + std::to_string(y), 10s))
            << x << "," << y;
    }
    // The body itself keeps its clicks.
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

INSTANTIATE_TEST_SUITE_P(Sessions, PanelOutline,
                         ::testing::Values(Composition{"plain", false}, Composition{"composited", true}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
