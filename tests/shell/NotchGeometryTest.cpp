#include "ShellFakes.h"
#include "core/Defaults.h"
#include "shell/NotchFrames.h"
#include "shell/NotchMeasurement.h"
#include "shell/NotchModel.h"

#include <gtest/gtest.h>

namespace {
using namespace notch_frames;

// The 1512 × 982 screen with a 185 × 32 housing whose auxiliary areas end and begin at 663.5 and
// 848.5.
const ScreenRect laptop{0, 0, 1512, 982};
ScreenInfo laptopScreen() {
    return notchedScreen(laptop, 185, 32);
}

// The same rectangle with the origin at the bottom left and y growing upwards, as a screen with a
// housing numbers it.
ScreenRect flipped(const ScreenRect& r, double screenHeight) {
    return {r.x, screenHeight - r.maxY(), r.width, r.height};
}

NotchMeasurement measure(std::vector<ScreenInfo> screens, ScreenShape shape = ScreenShape::automatic,
                         std::optional<std::size_t> main = 0) {
    auto m = measureNotch(screens, main, shape);
    EXPECT_TRUE(m.has_value());
    return m.value_or(NotchMeasurement{});
}
} // namespace

TEST(NotchGeometry, TheLaptopNotchAndItsFrames) {
    const auto m = measure({laptopScreen()});
    EXPECT_FALSE(m.island);
    EXPECT_EQ(m.notchRect, (ScreenRect{663.5, 0, 185, 32}));
    EXPECT_EQ(flipped(m.notchRect, 982), (ScreenRect{663.5, 950, 185, 32}));

    EXPECT_EQ(collapsed(m.notchRect, false, false, false), (ScreenRect{657.5, 0, 197, 32}));
    EXPECT_EQ(collapsed(m.notchRect, false, true, false).width, 325);
    EXPECT_EQ(collapsed(m.notchRect, false, false, true).width, 325);
    EXPECT_EQ(collapsed(m.notchRect, false, true, true), (ScreenRect{557.5, 0, 397, 32}));

    const ScreenRect c = openShape(m.notchRect, false);
    const ScreenRect p = openPanel(m.notchRect, false);
    EXPECT_EQ(flipped(c, 982), (ScreenRect{476, 742, 560, 240}));
    EXPECT_EQ(flipped(p, 982), (ScreenRect{452, 712, 608, 270}));
    EXPECT_EQ(p.minY(), 0) << "flush with the top edge";
}

TEST(NotchGeometry, ShapeChoice) {
    struct Case {
        const char* what;
        std::optional<std::string> variable;
        long long setting;
        ScreenShape expected;
    } cases[] = {
        {"nothing set", std::nullopt, 0, ScreenShape::automatic},
        {"setting", std::nullopt, 2, ScreenShape::island},
        {"setting notch", std::nullopt, 1, ScreenShape::notch},
        {"unknown setting", std::nullopt, 7, ScreenShape::automatic},
        {"variable beats setting", "auto", 2, ScreenShape::automatic},
        {"variable notch", "notch", 2, ScreenShape::notch},
        {"variable island", "island", 0, ScreenShape::island},
        {"capitalised variable is ignored", "Island", 1, ScreenShape::notch},
        {"other text is ignored", "", 2, ScreenShape::island},
    };
    for (const auto& c : cases)
        EXPECT_EQ(screenShape(c.variable, c.setting), c.expected) << c.what;
}

TEST(NotchGeometry, MeasurementByScreenAndShape) {
    const ScreenRect desktop{0, 0, 1280, 800};
    struct Case {
        const char* what;
        std::vector<ScreenInfo> screens;
        std::optional<std::size_t> main;
        ScreenShape shape;
        ScreenRect notch;
        bool island;
    } cases[] = {
        {"narrow housing is an island",
         {notchedScreen(laptop, 110, 32)},
         0,
         ScreenShape::automatic,
         {701, 0, 110, 32},
         true},
        {"narrow housing asked to be a notch",
         {notchedScreen(laptop, 110, 32)},
         0,
         ScreenShape::notch,
         {701, 0, 110, 32},
         false},
        {"narrow housing asked to be an island keeps its size",
         {notchedScreen(laptop, 110, 32)},
         0,
         ScreenShape::island,
         {701, 0, 110, 32},
         true},
        {"wide housing asked to be an island",
         {laptopScreen()},
         0,
         ScreenShape::island,
         {727, 0, 58, 32},
         true},
        {"top panel of 24", {plainScreen(desktop, 24)}, 0, ScreenShape::automatic, {545, 0, 190, 24}, false},
        {"band asked to be an island",
         {plainScreen(desktop, 24)},
         0,
         ScreenShape::island,
         {611, 0, 58, 24},
         true},
        {"taller top panel", {plainScreen(desktop, 32)}, 0, ScreenShape::automatic, {545, 0, 190, 32}, false},
        {"no top panel is still 24 tall",
         {plainScreen(desktop, 0)},
         0,
         ScreenShape::automatic,
         {545, 0, 190, 24},
         false},
        {"a safe area without auxiliary areas is no notch",
         {[&] {
             auto s = plainScreen(desktop, 30);
             s.safeAreaTop = 30;
             return s;
         }()},
         0,
         ScreenShape::automatic,
         {545, 0, 190, 30},
         false},
        {"the housing wins over the main screen",
         {plainScreen(desktop, 24), notchedScreen({1280, 0, 1512, 982}, 185, 32)},
         0,
         ScreenShape::automatic,
         {1943.5, 0, 185, 32},
         false},
        {"the main screen without housings",
         {plainScreen(desktop, 24), plainScreen({1280, 100, 1920, 1080}, 40)},
         1,
         ScreenShape::automatic,
         {2145, 100, 190, 40},
         false},
        {"no main screen: the first",
         {plainScreen(desktop, 24), plainScreen({1280, 100, 1920, 1080}, 40)},
         std::nullopt,
         ScreenShape::automatic,
         {545, 0, 190, 24},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto m = measure(c.screens, c.shape, c.main);
        EXPECT_EQ(m.notchRect, c.notch);
        EXPECT_EQ(m.island, c.island);
    }
    EXPECT_FALSE(measureNotch({}, std::nullopt, ScreenShape::automatic).has_value());
}

TEST(NotchGeometry, IslandTagSizes) {
    struct Case {
        double bandHeight;
        bool playing, timing;
        double width, height;
    } cases[] = {
        {32, false, false, 70, 26}, {24, false, false, 70, 20}, {40, false, false, 70, 28},
        {32, true, false, 220, 26}, {32, false, true, 220, 26}, {32, true, true, 292, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bandHeight << " " << c.playing << c.timing);
        const auto size = NotchModel::islandSize({58, c.bandHeight}, c.playing, c.timing);
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
    // Centred on the band both ways.
    EXPECT_EQ(tag({611, 0, 58, 24}, false, false), (ScreenRect{605, 2, 70, 20}));
    EXPECT_EQ(collapsed({611, 0, 58, 24}, true, false, false), tag({611, 0, 58, 24}, false, false));
}

TEST(NotchGeometry, IslandOpensBelowTheBand) {
    const ScreenRect band{611, 0, 58, 24};
    const ScreenRect c = openShape(band, true);
    EXPECT_EQ(c, (ScreenRect{360, 29, 560, 248}));
    EXPECT_EQ(openPanel(band, true), (ScreenRect{336, 29, 608, 278}));
}

TEST(NotchGeometry, PointerAreas) {
    const ScreenRect band{545, 0, 190, 24};
    EXPECT_EQ(hotArea(band, false, false, false), (ScreenRect{541, -3, 198, 30}));
    EXPECT_EQ(hotArea({611, 0, 58, 24}, true, false, false), (ScreenRect{601, -2, 78, 28}));
    EXPECT_EQ(openArea(band, false), (ScreenRect{346, -14, 588, 260}));
}

TEST(NotchGeometry, ModelValuesFollowThePresentation) {
    auto defaults = std::make_shared<MemoryDefaults>();
    Defaults::install(defaults);
    auto model = NotchModel::create();
    model->notch = {185, 32};
    EXPECT_EQ(model->stripHeight(), 32);
    EXPECT_EQ(model->stripGap(), 185);
    model->island.set(true);
    EXPECT_EQ(model->stripHeight(), 40);
    EXPECT_EQ(model->stripGap(), 0);
    EXPECT_EQ(NotchModel::expandedSize, (NotchModel::Size{560, 208}));
    EXPECT_EQ(NotchModel::collapsedWidth(185, false, false), 197);
}
