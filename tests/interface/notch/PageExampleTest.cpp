#include "interface/notch/ActionsPanel.h"
#include "support/widgets/PageFixture.h"

using namespace qui;

// The actions page as the notch shows it, laid out and queried the way page tests read: the page
// code reads like the layout it describes.
class PageExample : public PageTest {};

TEST_F(PageExample, ActionsHeaderAndChipGridLayOutAsWritten) {
    const QString title =
        "A holiday photograph from the summer by the sea, with a very long file name indeed.heic";
    model->files.set({file(title.toStdString())});
    model->kind.set(FileKind::image);
    std::vector<FileAction> actions;
    for (int i = 0; i < 7; ++i)
        actions.push_back({"chip" + std::to_string(i), "Chip " + std::to_string(i), "photo", {}});
    model->available.force(std::move(actions));

    Layout l = layout(ActionsPanel(model), {508, 190});
    auto text = l.find(title);
    ASSERT_EQ(text.lines.size(), 1u);
    EXPECT_TRUE(text.lines[0].startsWith("A holiday") && text.lines[0].endsWith(".heic") &&
                text.lines[0].contains(u'…'));
    auto close = l.find("xmark.circle.fill");
    ASSERT_TRUE(close);
    EXPECT_EQ(close.frame.size(), QSizeF(17, 17));
    EXPECT_DOUBLE_EQ(close.opacity, 0.7);
    // The cross's button is 27 points wide at the trailing edge; two spacings and the spacer's
    // minimum stand between it and the title.
    EXPECT_DOUBLE_EQ(close.frame.center().x(), 508 - 27.0 / 2);
    EXPECT_GE(close.frame.center().x() - 27.0 / 2 - text.frame.right(), 10 + 8 + 10 - 1e-9);
    QRectF header = close.frame | text.frame | l.find("Convert or shrink").frame;
    EXPECT_DOUBLE_EQ(l.find("chip0").frame.top(), header.bottom() + 10);
    EXPECT_DOUBLE_EQ(l.find("chip6").frame.top(), l.find("chip0").frame.bottom() + 8);
    EXPECT_DOUBLE_EQ(l.find("chip5").frame.right(), 508);
}
