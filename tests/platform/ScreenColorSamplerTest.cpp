#include "shell/desktop/DesktopSession.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testing_support::writeText;

// The root of a private X server is tiled with one-pixel columns, red at even x and blue at odd x,
// so a pick shows which pixel was taken. The sampler runs in a program of its own on that server.
class ScreenColorSamplerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(session.ok());
        const auto tile = session.home() / "columns.xbm";
        writeText(tile, "#define columns_width 2\n#define columns_height 1\n"
                        "static unsigned char columns_bits[] = {\n   0x01};\n");
        auto set = session.run({"xsetroot", "-bitmap", tile.string(), "-fg", "#FF0000", "-bg", "#0000FF"});
        ASSERT_EQ(set.status, 0) << set.err;
    }
    // Starts the sampler and waits until it holds the pointer and the keyboard.
    std::unique_ptr<BackgroundProcess> startSampler() {
        session.pointer({"mousemove", "600", "400"});
        auto probe = session.start({COLOR_SAMPLER_PROBE});
        EXPECT_TRUE(probe->waitForLine("ready", 20s)) << "the sampler never took the pointer";
        return probe;
    }
    bool samplerWindowShows() {
        const auto tree = session.run({"xwininfo", "-root", "-tree"}).out;
        std::istringstream lines(tree);
        for (std::string line; std::getline(lines, line);) {
            if (line.find("color_sampler_probe") == std::string::npos) continue;
            std::istringstream words(line);
            std::string id;
            words >> id;
            if (auto g = session.geometry(id); g && g->viewable) return true;
        }
        return false;
    }

    DesktopSession session;
};

TEST_F(ScreenColorSamplerTest, AClickPicksThatPixelAndEscapeOrARightClickCancels) {
    struct Case {
        const char* name;
        std::vector<std::string> input; // xdotool arguments
        const char* answer;
    } cases[] = {
        {"odd column", {"mousemove", "101", "40", "click", "1"}, "#0000FF"},
        {"even column", {"mousemove", "730", "612", "click", "1"}, "#FF0000"},
        {"Escape", {"key", "Escape"}, "cancelled"},
        {"right click", {"mousemove", "50", "50", "click", "3"}, "cancelled"},
    };
    for (const auto& c : cases) {
        auto probe = startSampler();
        ASSERT_TRUE(samplerWindowShows()) << c.name;
        EXPECT_TRUE(session.pointerGrabbed()) << c.name << ": the sampler holds the pointer";
        session.pointer(c.input);
        EXPECT_TRUE(probe->waitForLine(c.answer, 10s)) << c.name;
        EXPECT_TRUE(eventually([&] { return !samplerWindowShows(); }, 5s)) << c.name << ": a window stayed";
        EXPECT_TRUE(eventually([&] { return !session.pointerGrabbed(); }, 5s))
            << c.name << ": the pointer stayed grabbed";
    }
}

TEST_F(ScreenColorSamplerTest, ASamplerThatIsKilledLeavesNothingBehind) {
    auto probe = startSampler();
    ASSERT_TRUE(session.pointerGrabbed());
    probe.reset(); // ended from outside while it shows
    EXPECT_TRUE(eventually([&] { return !session.pointerGrabbed() && !samplerWindowShows(); }, 5s));
}
