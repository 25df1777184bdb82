#include "interface/notch/DropTargets.h"
#include "support/widgets/SameColor.h"
#include "ui/Qui.h"

#include <gtest/gtest.h>

using namespace qui;

TEST(DropHint, SmallAndBigFormsSayWhatTheyTake) {
    Layout small = layout(DropHint(false, false), {190, 190});
    EXPECT_TRUE(small.find("Drop a file here"));
    EXPECT_EQ(small.find("tray.and.arrow.down.fill").frame.height(), 22);
    EXPECT_FALSE(small.find("Images · PDFs · Documents · Videos"));

    Layout big = layout(DropHint(true, true), {508, 190});
    EXPECT_TRUE(big.find("Drop to convert"));
    EXPECT_EQ(layout(DropHint(false, true), {508, 190}).find("tray.and.arrow.down.fill").frame.height(), 34);
    // The list of kinds keeps its own dim colour under the target's bright foreground.
    EXPECT_TRUE(sameColor(big.find("Images · PDFs · Documents · Videos").color, white(0.55)));
    EXPECT_TRUE(sameColor(big.find("Drop to convert").color, white(1)));
}

TEST(DropTargets, ActiveTargetsAreBrighterAndSlightlyLarger) {
    struct Case {
        const char* name;
        View idle, active;
        QString headline;
        std::string symbol;
        double idleForeground;
    } cases[] = {
        {"hint", DropHint(false, true), DropHint(true, true), "Drop to convert", "tray.and.arrow.down.fill",
         0.75},
        {"zone", DropZone("Convert", "Images", "arrow.triangle.2.circlepath", false),
         DropZone("Convert", "Images", "arrow.triangle.2.circlepath", true), "Convert",
         "arrow.triangle.2.circlepath", 0.7},
    };
    for (auto& c : cases) {
        // The target fills what it is offered, its content centred; active, everything grows by 2 %
        // about the target's centre.
        Layout idle = layout(c.idle, {240, 190});
        Layout active = layout(c.active, {240, 190});
        const QString symbol = QString::fromStdString(c.symbol);
        QRectF still = idle.find(symbol).frame, grown = active.find(symbol).frame;
        EXPECT_NEAR(still.center().x(), 120, 0.01) << c.name;
        EXPECT_NEAR(grown.width(), still.width() * 1.02, 0.01) << c.name;
        EXPECT_NEAR(grown.top() - 95, (still.top() - 95) * 1.02, 0.01) << c.name;
        EXPECT_TRUE(sameColor(idle.find(c.headline).color, white(c.idleForeground))) << c.name;
        EXPECT_TRUE(sameColor(active.find(c.headline).color, white(1))) << c.name;
    }
}

TEST(DropTargets, IdleAndActiveFillsDifferPerTarget) {
    // A pixel in the middle of the target, away from the content: the fill over a black page.
    auto fillAt = [](const View& target) {
        QImage image = render(ZStack({Color(Qt::black), target}), {200, 160}, 1);
        return qRed(image.pixel(10, 80));
    };
    const int idleHint = fillAt(DropHint(false, true)), activeHint = fillAt(DropHint(true, true));
    const int activeZone = fillAt(DropZone("Keep on shelf", "", "tray.and.arrow.down.fill", true));
    EXPECT_NEAR(idleHint, 0.05 * 255, 2);
    EXPECT_NEAR(activeHint, 0.16 * 255, 2);
    EXPECT_NEAR(activeZone, 0.18 * 255, 2);
}
