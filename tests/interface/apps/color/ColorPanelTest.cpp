/*
 * Tests the colour picker panel in the colour app's mode. The store's sampler is idle and its copy
 * function appends each copied text to copied, and the panel's pick callback counts picks. Tests
 * set store->colors and drain the queue so the page is rebuilt. They then check the swatch grid,
 * the pixels rendered in a swatch, and the header's timed confirmation.
 */
#include "interface/apps/color/ColorPanel.h"
#include "miniapps/color/ColorDemo.h"
#include "support/FakeServices.h"
#include "support/widgets/PageFixture.h"

using namespace qui;

class ColorPanelTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        open(NotchMode::app(AppID::color));
        // The false flag and the idle sampler are passed as they stand. Every copy ends up in
        // copied, which the tests compare.
        store = std::make_shared<ColorStore>(false, std::make_unique<IdleColorSampler>(),
                                             [this](const std::string& text) { copied.push_back(text); });
        show([this] { return ColorPanel(store, [this] { ++picks; }); });
    }
    std::vector<std::string> copied;
    std::shared_ptr<ColorStore> store;
    int picks = 0;
};

TEST_F(ColorPanelTest, WithoutColoursItSaysHowToPickAndTheButtonStartsAPick) {
    auto title = find("Color picker");
    ASSERT_TRUE(title);
    EXPECT_EQ(title.frame.left(), 0);
    auto hint = find("Click a color to copy its code");
    ASSERT_TRUE(hint);
    EXPECT_NEAR(hint.color.alphaF(), 0.5, 0.005);
    auto pick = find("Pick from screen");
    ASSERT_TRUE(pick);
    // With a 508-point page, a right edge past 490 puts the button at the trailing edge.
    EXPECT_GT(pick.frame.right(), 490) << "the button sits at the trailing edge";
    auto help = find("Press \u201CPick from screen\u201D, then click any pixel.");
    ASSERT_TRUE(help);
    EXPECT_NEAR(help.frame.center().x(), 254, 1);
    EXPECT_GT(help.frame.top(), title.frame.bottom() + 20) << "centred in the height below the header";
    // Clicking the button only calls the pick callback once.
    click(pick.frame.center());
    EXPECT_EQ(picks, 1);
}

TEST_F(ColorPanelTest, SwatchesFillRowsOfSevenInListOrderAndShowTheirColour) {
    // Seven more codes are appended after the demonstration list, so the eighth swatch is the
    // first generated one.
    std::vector<std::string> fourteen = demonstrationColors();
    for (int i = 0; i < 7; ++i) {
        char code[8];
        // For example, i = 0 gives 0x10 and "#100000", and i = 6 gives "#700000". Seven characters
        // plus the terminator fit in code[8].
        std::snprintf(code, sizeof code, "#%02X0000", 0x10 * (i + 1));
        fourteen.push_back(code);
    }
    store->colors.set(fourteen);
    queue->drain();
    EXPECT_FALSE(find("Press \u201CPick from screen\u201D, then click any pixel."));
    // Each swatch is found by its code: the colour over the code, the whole of it one button.
    auto first = find("#17C3A2");
    auto seventh = find("#F4F4F5");
    auto eighth = find("#100000");
    ASSERT_TRUE(first && seventh && eighth);
    EXPECT_NEAR(first.frame.center().y(), seventh.frame.center().y(), 0.5) << "one row of seven";
    EXPECT_GT(eighth.frame.top(), first.frame.bottom()) << "the eighth starts the second row";
    EXPECT_NEAR(eighth.frame.center().x(), first.frame.center().x(), 0.5);
    // Seven flexible columns with 8 points between them share the full width.
    const double column = (508 - 6 * 8) / 7.0;
    EXPECT_NEAR(first.frame.width(), column, 0.5);
    EXPECT_NEAR(seventh.frame.center().x() - first.frame.center().x(), 6 * (column + 8), 0.5);
    EXPECT_NEAR(eighth.frame.top() - first.frame.bottom(), 8, 0.5) << "8 points between rows";

    // The swatch above a code is filled with that code's colour.
    host->setScale(1);
    QImage picture = host->render();
    const QPoint middle(int(first.frame.center().x()), int(first.frame.top() + 17));
    EXPECT_EQ(QColor(picture.pixel(middle)).name(), "#17c3a2");
    const QPoint below(int(first.frame.center().x()), int(first.frame.top() + 36));
    // 36 points below the swatch's top is past its 34-point colour, so the pixel there is
    // something else.
    EXPECT_NE(QColor(picture.pixel(below)).name(), "#17c3a2") << "the colour is 34 points tall";
}

TEST_F(ColorPanelTest, ClickingASwatchCopiesItsCodeAndTheHeaderConfirmsItForAMoment) {
    store->colors.set(demonstrationColors());
    queue->drain();
    // The click lands 20 points above the code, on the colour. It still copies, because the whole
    // swatch is one button.
    click(centre("#FF5A5F") - QPointF(0, 20));
    EXPECT_EQ(copied, std::vector<std::string>{"#FF5A5F"});
    auto confirmation = find("#FF5A5F copied");
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation.color, green);
    // Codes are drawn as typed, in the swatch and in the confirmation.
    EXPECT_TRUE(drawnAsTyped(confirmation, false));
    EXPECT_TRUE(drawnAsTyped(firstInside("Text", "#FF5A5F"), false));
    EXPECT_TRUE(find("checkmark"));
    EXPECT_FALSE(find("Click a color to copy its code"));
    // After 1.6 seconds the header shows the hint again in place of the confirmation.
    queue->advance(1.6);
    EXPECT_FALSE(find("#FF5A5F copied"));
    EXPECT_TRUE(find("Click a color to copy its code"));
}

TEST_F(ColorPanelTest, AHandEditedListOfSixteenShowsItsFirstFourteenAndTheHeaderStaysInPlace) {
    std::vector<std::string> sixteen;
    for (int i = 0; i < 16; ++i) {
        char code[16];
        // For example, i = 0 gives "#108000". code[16] leaves room for the seven characters.
        std::snprintf(code, sizeof code, "#%02X%02X00", 0x10 * (i + 1), 0x80);
        sixteen.push_back(code);
    }
    const double titleTop = find("Color picker").frame.top();
    store->colors.set(sixteen);
    queue->drain();
    // Only the first fourteen codes, two rows of seven, are on the page.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(bool(find(QString::fromStdString(sixteen[std::size_t(i)]))), i < 14)
            << sixteen[std::size_t(i)];
    EXPECT_EQ(store->colors().size(), 16u) << "the stored list is left as it is";
    auto title = find("Color picker");
    ASSERT_TRUE(title);
    EXPECT_EQ(title.frame.top(), titleTop) << "the page does not grow upwards";
    auto last = find(QString::fromStdString(sixteen[13]));
    ASSERT_TRUE(last);
    EXPECT_LE(last.frame.bottom(), 190) << "two rows fit in the page";
    // Index 13 shares a row with index 7, so the fourteenth swatch ends the second row.
    EXPECT_NEAR(last.frame.center().y(), find(QString::fromStdString(sixteen[7])).frame.center().y(), 0.5);
}
