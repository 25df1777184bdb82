#include "NotchFixture.h"

using namespace qui;

namespace {
QString symbolOf(AppID id) {
    return QString::fromUtf8(symbol(id).data(), qsizetype(symbol(id).size()));
}
} // namespace

TEST_F(NotchTest, FirstFiveTabsSitLeftOfTheNotchAndTheRestRightThenMoreAndSettings) {
    struct Case {
        const char* name;
        std::set<AppID> off;
        std::vector<AppID> left, right;
        bool more;
    } cases[] = {
        // Twelve apps overflow the strip: eight tabs, then the ellipsis.
        {"all on",
         {},
         {AppID::home, AppID::shelf, AppID::clipboard, AppID::todo, AppID::note},
         {AppID::timer, AppID::calendar, AppID::system},
         true},
        {"eight on",
         {AppID::color, AppID::mirror, AppID::capture, AppID::recents},
         {AppID::home, AppID::shelf, AppID::clipboard, AppID::todo, AppID::note},
         {AppID::timer, AppID::calendar, AppID::system},
         false},
        {"three on",
         {AppID::clipboard, AppID::todo, AppID::note, AppID::timer, AppID::calendar, AppID::system,
          AppID::color, AppID::mirror, AppID::capture},
         {AppID::home, AppID::shelf, AppID::recents},
         {},
         false},
    };
    open(NotchModel::Mode::home());
    for (const Case& c : cases) {
        hub->apps->off.set(c.off);
        settle();
        QRectF gap = find("gap").frame, strip = find("strip").frame;
        auto gear = find("gearshape.fill");
        ASSERT_TRUE(gear) << c.name;
        // The strip's ends are padded alike: the first tab starts as far in from its left edge as the
        // gear ends before its right edge.
        const double inset = strip.right() - gear.frame.right();
        EXPECT_GT(inset, 0) << c.name;
        // The tabs on the left are packed from the strip's left end at one even step, without
        // overlapping, and all of them before the gap.
        std::optional<QRectF> previousTab;
        std::optional<double> step;
        for (AppID id : c.left) {
            auto tab = find(symbolOf(id));
            ASSERT_TRUE(tab) << c.name << " " << rawValue(id);
            SCOPED_TRACE(::testing::Message() << c.name << " " << rawValue(id));
            if (!previousTab) {
                EXPECT_NEAR(tab.frame.left() - strip.left(), inset, 1e-9);
            } else {
                EXPECT_GT(tab.frame.left(), previousTab->right());
                const double distance = tab.frame.center().x() - previousTab->center().x();
                if (step) {
                    EXPECT_NEAR(distance, *step, 1e-9);
                }
                step = distance;
            }
            EXPECT_LT(tab.frame.right(), gap.left());
            previousTab = tab.frame;
        }
        double previous = gap.right();
        for (AppID id : c.right) {
            auto tab = find(symbolOf(id));
            ASSERT_TRUE(tab) << c.name << " " << rawValue(id);
            EXPECT_GT(tab.frame.left(), previous) << c.name << " " << rawValue(id);
            previous = tab.frame.right();
        }
        EXPECT_EQ(bool(find("ellipsis")), c.more) << c.name;
        if (c.more) {
            EXPECT_GT(find("ellipsis").frame.left(), previous) << c.name;
        }
        EXPECT_LT(previous, gear.frame.left()) << c.name;
        for (AppID id : c.off)
            EXPECT_FALSE(find(symbolOf(id))) << c.name << " " << rawValue(id);
    }
}

TEST_F(NotchTest, TabsSwitchPagesAndShowWhichIsSelected) {
    open(NotchModel::Mode::home());
    EXPECT_TRUE(sameColor(find(symbolOf(AppID::home)).color, white(1)));
    EXPECT_TRUE(sameColor(find(symbolOf(AppID::shelf)).color, white(0.45)));

    click(centre(symbolOf(AppID::shelf)));
    EXPECT_EQ(model->mode(), NotchModel::Mode::app(AppID::shelf));
    EXPECT_EQ(defaults->stringFor("lastTab"), "shelf");
    settle();
    EXPECT_TRUE(sameColor(find(symbolOf(AppID::shelf)).color, white(1)));
    EXPECT_FALSE(find("page.home"));

    click(centre("ellipsis"));
    EXPECT_EQ(model->mode(), NotchModel::Mode::more());
    settle();
    EXPECT_TRUE(sameColor(find("ellipsis").color, white(1)));

    click(centre("gearshape.fill"));
    EXPECT_EQ(model->mode(), NotchModel::Mode::settings());
    // The arrange page belongs to the settings: the gear stays selected there.
    model->go(NotchModel::Mode::arrange());
    settle();
    EXPECT_TRUE(sameColor(find("gearshape.fill").color, white(1)));
    EXPECT_TRUE(sameColor(find("ellipsis").color, white(0.45)));
}

TEST_F(NotchTest, TabsAreHiddenOnFilePagesButTheStripKeepsItsHeight) {
    model->available.force({FileAction{"jpg", "JPEG", "photo", {}}});
    for (const auto& mode :
         {NotchModel::Mode::drop(), NotchModel::Mode::actions(), NotchModel::Mode::working("JPEG"),
          NotchModel::Mode::done({"/tmp/a.jpg"}), NotchModel::Mode::failed("Nope")}) {
        open(mode);
        EXPECT_FALSE(find("gearshape.fill")) << describe(mode);
        EXPECT_FALSE(find(symbolOf(AppID::home))) << describe(mode);
        EXPECT_EQ(find("strip").frame.height(), 32) << describe(mode);
    }
    open(NotchModel::Mode::settings());
    EXPECT_TRUE(find("gearshape.fill"));
}

TEST_F(NotchTest, IslandStripIsFortyTallWithNoGapAndPaddedAtTheTop) {
    model->notch = {58, 32};
    model->island.set(true);
    open(NotchModel::Mode::home());
    EXPECT_EQ(body().size(), QSizeF(560, 248));
    EXPECT_EQ(find("strip").frame.height(), 40);
    EXPECT_EQ(find("gap").frame.width(), 0);
    // Tabs are centred in the part of the strip below its 6-point top padding.
    const QRectF strip = find("strip").frame;
    EXPECT_EQ(find(symbolOf(AppID::home)).frame.center().y(), strip.top() + 6 + (strip.height() - 6) / 2);
    EXPECT_EQ(find("page.home").frame.size(), QSizeF(508, 190));
}
