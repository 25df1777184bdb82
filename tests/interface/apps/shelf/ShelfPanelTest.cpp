/*
 * Checks the shelf panel against its ShelfStore. It covers the empty state with its hint, tiles in
 * one row with the newest first, and the Clear button. It also covers dragging a tile out, opening
 * it on a double click, removing it from the hover button, and scrolling sideways. Each test
 * changes the store directly or through input on the host, then calls settle so the panel has
 * rebuilt before the layout is searched.
 */
#include "interface/apps/shelf/ShelfPanel.h"
#include "miniapps/shelf/ShelfStore.h"
#include "support/widgets/PageFixture.h"

using namespace qui;
namespace fs = std::filesystem;

namespace {
// The empty shelf's hint, found by its whole text, so any change to the panel's wording must be
// made here too; it holds curly quotes, hence fromUtf8.
const QString hint = QString::fromUtf8("Drag a file to the notch and drop it on “Keep on shelf”.\n"
                                       "It waits here until you drag it somewhere else.");

class ShelfPanelTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // The factory captures this, so the panel is built on the same store that the tests
        // change.
        show([this] { return ShelfPanel(shelf); });
    }
    void settle() { queue->advance(1); }
    // Shared with the panel, so adds and removals made by a test reach what is drawn.
    std::shared_ptr<ShelfStore> shelf = std::make_shared<ShelfStore>(false);
};
} // namespace

TEST_F(ShelfPanelTest, AnEmptyShelfExplainsItselfAndClearShowsOnlyWithFiles) {
    EXPECT_TRUE(find("File shelf"));
    EXPECT_TRUE(find("Drag a file out to use it"));
    ASSERT_TRUE(find(hint));
    EXPECT_FALSE(find("Clear"));

    shelf->add({file("a/Report.pdf"), file("b/Photo.png")});
    settle();
    EXPECT_FALSE(find(hint));
    ASSERT_TRUE(find("Clear"));
    // Both files come in one call; Photo.png, listed second, is drawn to the left, so the later
    // entry counts as the newer.
    EXPECT_LT(find("Photo.png").frame.left(), find("Report.pdf").frame.left()) << "newest first";
    EXPECT_EQ(find("Photo.png").frame.top(), find("Report.pdf").frame.top()) << "one row";
    // The header (its pill a little taller than the title), 8 of spacing, 9 of the tile's padding:
    // the row sits at the top, not in the middle of the free space.
    EXPECT_LT(image().frame.top() - find("File shelf").frame.bottom(), 35);

    // Clear empties the store, which brings the hint back and hides Clear itself.
    click(centre("Clear"));
    settle();
    EXPECT_TRUE(shelf->items().empty());
    EXPECT_TRUE(find(hint));
    EXPECT_FALSE(find("Clear"));
}

TEST_F(ShelfPanelTest, ATileDragsItsFileOutOpensOnDoubleClickAndRemovesOnHover) {
    const fs::path report = file("Report.pdf");
    shelf->add({report});
    settle();
    const QRectF icon = image().frame;
    // Tile icons are 50 points square.
    EXPECT_EQ(icon.size(), QSizeF(50, 50));

    // The drag starts on the icon's centre; the fixture records each drag's URLs in drags.
    drag(icon.center());
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].urls, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(report.string()))});
    EXPECT_EQ(shelf->items().size(), 1u) << "the tile stays whatever the target does";

    // Two clicks on the name ask the fixture's workspace to open the file, and it records each
    // path.
    click(centre("Report.pdf"), 2);
    EXPECT_EQ(workspace->opened, std::vector<fs::path>{report});

    // The remove button shows only while the pointer is over a tile.
    host->pointerMoved({500, 185}); // off the tile
    settle();
    EXPECT_FALSE(find("remove"));
    host->pointerMoved(centre("Report.pdf"));
    settle();
    ASSERT_TRUE(find("remove"));
    click(centre("remove"));
    settle();
    EXPECT_TRUE(shelf->items().empty());
}

TEST_F(ShelfPanelTest, FileNamesAreDrawnAsTyped) {
    shelf->add({file("clip 9x16.mp4")});
    settle();
    EXPECT_TRUE(drawnAsTyped(find("clip 9x16.mp4"), true));
}

TEST_F(ShelfPanelTest, ManyFilesScrollSideways) {
    ShelfStore::Paths many;
    for (int i = 0; i < 9; ++i)
        many.push_back(file("file" + std::to_string(i) + ".txt"));
    shelf->add(many);
    settle();
    const QRectF first = find("file8.txt").frame;
    const QRectF last = find("file0.txt").frame;
    // Nine tiles of 96 need 864 points, so the oldest file starts past the 508-point page.
    EXPECT_GT(last.left(), 508) << "nine tiles of 96 do not fit";
    // A sideways wheel delta of -300 over the first tile scrolls the row, so the last tile moves
    // left.
    host->wheel(first.center(), {-300, 0});
    settle();
    EXPECT_LT(find("file0.txt").frame.left(), last.left());
}
