#include "interface/IconButton.h"
#include "ui/Qui.h"

#include <gtest/gtest.h>

using namespace qui;

// The actions page header as page code writes it: the API reads like the layout it describes.
TEST(PageExample, ActionsHeaderAndChipGridLayOutAsWritten) {
    int closed = 0;
    QString title = "A holiday photograph from the summer by the sea, with a very long file name indeed.heic";
    std::vector<View> chips;
    for (int i = 0; i < 7; ++i)
        chips.push_back(
            Text(QString("chip %1").arg(i)).frame({.maxWidth = infinity}).frame(std::nullopt, 62).id(i));
    auto* m = &closed;
    View page = VStack(
        Align::Leading, 10,
        {
            HStack(VAlign::Center, 10,
                   {
                       Text(title).font(14, Weight::Semibold).lineLimit(1).truncation(Truncation::Middle),
                       Spacer(),
                       IconButton("xmark.circle.fill", 17, [m] { ++*m; }).opacity(0.7).id("close"),
                   }),
            Grid(/*columns*/ 6, /*min*/ 10, /*spacing*/ 8, /*rowSpacing*/ 8, chips),
            Spacer(0),
        });
    Layout l = layout(page, {508, 190});
    auto text = l.find(title);
    ASSERT_EQ(text.lines.size(), 1u);
    EXPECT_TRUE(text.lines[0].startsWith("A holiday") && text.lines[0].endsWith(".heic") &&
                text.lines[0].contains(u'…'));
    QRectF close = l.find("close").frame;
    EXPECT_EQ(close.size(), QSizeF(27, 27));
    EXPECT_EQ(close.right(), 508);
    EXPECT_GE(close.left() - text.frame.right(), 10 + 8 + 10); // two spacings and the spacer's minimum
    EXPECT_DOUBLE_EQ(l.find("close").opacity, 0.7);
    EXPECT_EQ(l.find("0").frame.top(), close.bottom() + 10);
    EXPECT_EQ(l.find("6").frame.top(), l.find("0").frame.bottom() + 8);
}
