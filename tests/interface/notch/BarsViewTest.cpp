#include "interface/notch/BarsView.h"
#include "core/Published.h"
#include "core/Value.h"
#include "support/widgets/HostFixture.h"

#include <cmath>

using namespace qui;

namespace {
// The five bars' presented heights in a 22 × 15 row.
std::vector<double> heights(const Layout& l) {
    std::vector<double> h;
    for (int i = 0; i < 5; ++i)
        h.push_back(l.find(QString::number(i)).frame.height());
    return h;
}
std::vector<double> heights(const View& bars) {
    return heights(layout(bars.frame(22, 15), {22, 15}));
}
} // namespace

TEST(BarsView, MeasuredLevelsSetTheBarsAboveAFloor) {
    struct Case {
        const char* name;
        std::vector<double> levels;
        std::vector<double> fractions;
    } cases[] = {
        {"silence and full", {0, 1, 0.5, 0, 1}, {0.14, 1, 0.57, 0.14, 1}},
        {"above full is clamped", {1.5, 3, 0.25, 1, 0}, {1, 1, 0.355, 1, 0.14}},
        {"missing bands stay low", {1, 0.5}, {1, 0.57, 0.14, 0.14, 0.14}},
        {"no bands", {}, {0.14, 0.14, 0.14, 0.14, 0.14}},
    };
    for (const Case& c : cases) {
        auto h = heights(BarsView(c.levels, true));
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(h[i], 15 * c.fractions[i], 1e-9) << c.name << " bar " << i;
    }
    // Bars share the width less four gaps of 2.
    Layout l = layout(BarsView(std::vector<double>{1, 1, 1, 1, 1}, true).frame(22, 15), {22, 15});
    EXPECT_NEAR(l.find("0").frame.width(), 14.0 / 5, 1e-9);
    EXPECT_NEAR(l.find("1").frame.left() - l.find("0").frame.right(), 2, 1e-9);
}

class BarsTest : public HostTest {
protected:
    // 2024-05-01T12:00:00.3Z, as seconds since 1970.
    static constexpr double start = Date::unixOffset + 736257600.3;
    static double simulated(int i, double sinceReference) {
        double v = std::abs(std::sin(1.7 * i + 3.1 * sinceReference)) * 0.7 + 0.3;
        return 15 * std::clamp(v, 0.12, 1.0);
    }
    void showBars(const Published<std::optional<std::vector<double>>>& levels, bool playing) {
        host->setSize({22, 15});
        show([&levels, playing] { return BarsView(levels(), playing).frame(22, 15); });
    }
    std::vector<double> now() { return heights(host->layout()); }
};

TEST_F(BarsTest, MeasuredLevelsFollowWithinSixHundredthsOfASecond) {
    Published<std::optional<std::vector<double>>> levels(std::vector<double>{0, 0, 0, 0, 0});
    showBars(levels, true);
    EXPECT_NEAR(now()[0], 15 * 0.14, 1e-9);
    levels.set(std::vector<double>{1, 1, 1, 1, 1});
    queue->advance(0.045); // one frame
    EXPECT_GT(now()[0], 15 * 0.14 + 1);
    EXPECT_LT(now()[0], 15 - 1);
    queue->advance(0.045);
    EXPECT_NEAR(now()[0], 15, 1e-9);
}

TEST_F(BarsTest, WithoutLevelsTheBarsMoveByTheSineRuleEveryTick) {
    queue->setWallClock(start);
    Published<std::optional<std::vector<double>>> levels;
    showBars(levels, true);
    const double t0 = start - Date::unixOffset;
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(now()[i], simulated(i, t0), 1e-4) << i; // t near 7e8 s rounds in the sine

    // Each tick, every 0.22 s, sets the heights for its own time and glides there with an ease-in-out
    // of 0.22 s: half way the bars are between the two heights, at the next tick they have arrived.
    double clock = 0;
    auto advanceTo = [&](double t) {
        queue->advance(t - clock);
        clock = t;
    };
    for (int tick = 1; tick <= 3; ++tick) {
        const double from = t0 + 0.22 * (tick - 1), to = t0 + 0.22 * tick;
        advanceTo(0.22 * tick + 0.1);
        int moving = 0;
        for (int i = 0; i < 5; ++i) {
            const double a = simulated(i, from), b = simulated(i, to);
            if (std::abs(a - b) < 1) continue;
            ++moving;
            EXPECT_GT(now()[i], std::min(a, b) + 0.1) << tick << " " << i;
            EXPECT_LT(now()[i], std::max(a, b) - 0.1) << tick << " " << i;
        }
        EXPECT_GT(moving, 0) << tick;
        advanceTo(0.22 * (tick + 1) + 1e-9);
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(now()[i], simulated(i, to), 1e-4) << tick << " " << i;
    }
}

TEST_F(BarsTest, NotPlayingTheBarsStandStillAtOneFifth) {
    queue->setWallClock(start);
    Published<std::optional<std::vector<double>>> levels(std::vector<double>{1, 1, 1, 1, 1});
    showBars(levels, false); // levels without playing do not count
    for (int step = 0; step < 4; ++step) {
        for (double h : now())
            EXPECT_NEAR(h, 15 * 0.2, 1e-9) << step;
        queue->advance(0.11);
    }
}

TEST_F(BarsTest, LiveLevelsMoveTheBarsWithoutRebuildingTheView) {
    Published<std::optional<std::vector<double>>> levels(std::vector<double>{0, 0, 0, 0, 0});
    int builds = 0;
    host->setSize({22, 15});
    show([&] {
        ++builds;
        return BarsView(levels, true).frame(22, 15);
    });
    EXPECT_NEAR(now()[2], 15 * 0.14, 1e-9);
    levels.setQuietly(std::vector<double>{0, 0, 1, 0, 0});
    queue->advance(0.045); // one frame
    EXPECT_GT(now()[2], 15 * 0.14 + 1);
    EXPECT_LT(now()[2], 15 - 1);
    queue->advance(0.045);
    EXPECT_NEAR(now()[2], 15, 1e-9);
    EXPECT_NEAR(now()[0], 15 * 0.14, 1e-9);
    EXPECT_EQ(builds, 1);

    // Levels going away is a change of kind: the view is rebuilt and the bars move by themselves.
    levels.set(std::nullopt);
    queue->advance(0.5);
    EXPECT_GT(builds, 1);
    EXPECT_GT(now()[0], 15 * 0.3 - 1e-9);
}

TEST_F(BarsTest, TheBarsAreDrawnTwentyFourTimesASecondMeasuredOrNot) {
    Published<std::optional<std::vector<double>>> levels(std::vector<double>(5, 0.0));
    host->setSize({22, 15});
    show([&] { return BarsView(levels, true).frame(22, 15); });
    int before = host->stats.frames;
    for (int report = 0; report < 23; ++report) { // a second of the tap's deliveries
        levels.setQuietly(std::vector<double>(5, report % 2 ? 1.0 : 0.0));
        queue->advance(1.0 / 23);
    }
    EXPECT_NEAR(host->stats.frames - before, 24, 2) << "measured";

    levels.set(std::nullopt);
    queue->advance(0.5);
    before = host->stats.frames;
    queue->advance(1);
    EXPECT_NEAR(host->stats.frames - before, 24, 2) << "moving by themselves";
}
