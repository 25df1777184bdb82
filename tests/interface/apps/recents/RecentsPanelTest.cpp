/*
 * Tests the recents panel, which lists model->recents. showRecents sets the list and then shows
 * the panel. Set-up fixes the date language and points HOME at a folder inside the test's folder,
 * so folder names under it show with "~" and stay in the test. Reveal and open requests are
 * recorded by the workspace fake, and drags land in drags. Rows are located by file name, by
 * folder text, and by the magnifier symbol.
 */
#include "interface/apps/recents/RecentsPanel.h"
#include "core/Xdg.h"
#include "support/TestSupport.h"
#include "support/widgets/PageFixture.h"
#include "ui/ImageNode.h"

#include <optional>

using namespace qui;

class RecentsPanelTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        writeDatesInAmericanEnglish();
        open(NotchMode::app(AppID::recents));
        // A home folder of the test's own, so that files made "at home" stay in the test's folder.
        home.emplace("HOME", (folder.path() + "/home").toStdString());
    }
    void showRecents(std::vector<RecentItem> items) {
        model->recents.set(std::move(items));
        show([this] { return RecentsPanel(model); });
    }
    // The date is now minus secondsAgo, one minute old by default.
    RecentItem item(const std::filesystem::path& p, double secondsAgo = 60) {
        return {p, Date{Date::now().sinceReference - secondsAgo}};
    }
    std::optional<testing_support::ScopedVariable> home;
};

TEST_F(RecentsPanelTest, AnEmptyListSaysWhatWillAppearThereAndOffersNoClearing) {
    showRecents({});
    auto header = find("Recent");
    ASSERT_TRUE(header);
    EXPECT_EQ(header.frame.left(), 0);
    EXPECT_FALSE(find("Clear list"));
    auto text = find("Files you convert will be listed here.");
    ASSERT_TRUE(text);
    EXPECT_NEAR(text.color.alphaF(), 0.55, 0.005);
    EXPECT_NEAR(text.frame.center().x(), 254, 1e-6);
    // In the middle of the height the header leaves.
    const double below = header.frame.bottom() + 8;
    // Exactly midway between 8 points below the header and the 190-point page bottom.
    EXPECT_NEAR(text.frame.center().y(), (below + 190) / 2, 1e-6);
}

TEST_F(RecentsPanelTest, ClearListEmptiesTheListAtOnce) {
    showRecents({item(file("a.png")), item(file("b.png"))});
    auto clear = find("Clear list");
    ASSERT_TRUE(clear);
    // 508 − 13 = 495: the button ends 13 points before the trailing edge.
    EXPECT_NEAR(clear.frame.right(), 508 - 13, 1e-9);
    EXPECT_FALSE(find("Files you convert will be listed here."));
    click(clear.frame.center());
    EXPECT_TRUE(model->recents().empty());
    EXPECT_FALSE(find("Clear list"));
    EXPECT_FALSE(find("a.png"));
    EXPECT_TRUE(find("Files you convert will be listed here."));
}

TEST_F(RecentsPanelTest, RowsFollowTheListOrder) {
    showRecents({item(file("newest.png")), item(file("middle.pdf")), item(file("oldest.mp4"))});
    QRectF newest = find("newest.png").frame, middle = find("middle.pdf").frame,
           oldest = find("oldest.mp4").frame;
    EXPECT_LT(newest.bottom(), middle.top());
    EXPECT_LT(middle.bottom(), oldest.top());
    EXPECT_GT(newest.top(), find("Recent").frame.bottom());
}

TEST_F(RecentsPanelTest, ARowShowsIconNameFolderAgeAndTheRevealButton) {
    auto home = xdg::home();
    auto desktop = home / "Desktop";
    std::filesystem::create_directories(desktop);
    auto shot = desktop / "Screenshot.png";
    // The file is made under HOME's Desktop, so its folder shows as "~/Desktop".
    std::ofstream(shot) << "";
    // 5 × 60 seconds gives the "5 min. ago" age.
    showRecents({item(shot, 5 * 60)});
    auto name = find("Screenshot.png"), folder = find("~/Desktop"), age = find("5 min. ago");
    ASSERT_TRUE(name && folder && age);
    auto icon = image();
    ASSERT_TRUE(icon);
    auto button = find("magnifyingglass.circle.fill");
    // In order along the row, inside its padding of 8 points.
    EXPECT_EQ(icon.frame.size(), QSizeF(26, 26));
    EXPECT_NEAR(icon.frame.left(), 8, 1e-9);
    EXPECT_NEAR(name.frame.left(), icon.frame.right() + 9, 1e-9);
    EXPECT_EQ(folder.frame.left(), name.frame.left());
    EXPECT_NEAR(folder.frame.top(), name.frame.bottom(), 1e-9);
    // The age starts at least 9 + 6 + 9 = 24 points after the folder's end.
    EXPECT_GE(age.frame.left(), folder.frame.right() + 9 + 6 + 9);
    // A 25-point button inside the 8-point padding is centred at 508 − 8 − 12.5 = 487.5.
    EXPECT_NEAR(button.frame.center().x(), 508 - 8 - 25.0 / 2, 1e-9);
    EXPECT_NEAR(button.opacity, 0.8, 1e-9);
    EXPECT_NEAR(folder.color.alphaF(), 0.5, 0.005);
    EXPECT_NEAR(age.color.alphaF(), 0.45, 0.005);
    // The icon is the file's own icon, rendered at 26 points and scale 2.
    EXPECT_EQ(static_cast<ImageNode*>(icon.node)->image,
              fileIconImage(QString::fromStdString(shot.string()), 26, 2));
}

TEST_F(RecentsPanelTest, FoldersOutsideHomeShowInFullAndLongOnesLoseTheirStart) {
    const std::string deep =
        "/media/usb/Projects/Archive/2023/Quarterly reports/Final versions/Approved by the board/Exports";
    // A folder outside HOME is shown as its full path, with no "~".
    showRecents({item("/media/usb/photo.png"), item(deep + "/report.pdf")});
    EXPECT_TRUE(find("/media/usb"));
    auto folder = find(QString::fromStdString(deep));
    ASSERT_EQ(folder.lines.size(), 1u);
    // The long folder keeps one line and its end, and an ellipsis replaces its start.
    EXPECT_TRUE(folder.lines[0].startsWith(u'…'));
    EXPECT_TRUE(folder.lines[0].endsWith("Approved by the board/Exports"));
}

TEST_F(RecentsPanelTest, TheMagnifierRevealsTheFileAndTheNotchStaysOpen) {
    auto a = file("a.png"), b = file("b.png");
    showRecents({item(a), item(b)});
    // Index 1 is the second row's magnifier, so only b is revealed.
    click(host->layout().findAll("magnifyingglass.circle.fill")[1].frame.center());
    EXPECT_EQ(workspace->revealed, std::vector<Paths>{{b}});
    EXPECT_TRUE(model->expanded());
    EXPECT_TRUE(workspace->opened.empty());
}

TEST_F(RecentsPanelTest, ADoubleClickOpensTheFileWhileTheIconKeepsItsDrag) {
    auto a = file("a.png"), b = file("b.png");
    showRecents({item(a), item(b)});
    QRectF name = find("b.png").frame;
    click(name.center());
    EXPECT_TRUE(workspace->opened.empty()) << "a single click opens nothing";
    click(name.center(), 2);
    EXPECT_EQ(workspace->opened, std::vector<std::filesystem::path>{b});
    // Between the texts and the age, on the row's own background, counts too.
    click(QPointF(300, name.bottom()), 2);
    EXPECT_EQ(workspace->opened.size(), 2u);
    // A double click on the reveal button is the button's.
    workspace->opened.clear();
    click(centre("magnifyingglass.circle.fill"), 2);
    EXPECT_TRUE(workspace->opened.empty());

    // The icon is the drag source's: pressing and moving drags that one file.
    QRectF icon = image().frame;
    // The drag starts on the first row's icon, so it carries a alone.
    drag(icon.center());
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].urls, std::vector<QUrl>{QUrl::fromLocalFile(QString::fromStdString(a.string()))});
    click(icon.center(), 2);
    // A double click on the icon is taken by the drag source and opens nothing.
    EXPECT_TRUE(workspace->opened.empty());
}

TEST_F(RecentsPanelTest, ARowLightensUnderThePointerWithoutAnimation) {
    showRecents({item(file("a.png"))});
    auto fill = [&] { return find("a.png").node; };
    auto background = [&] {
        // The walk goes up from the text to the nearest Background node and reads its first
        // child's opacity, or -1 if there is none.
        for (Node* n = fill(); n; n = n->parent)
            if (n->kindName() == std::string("Background"))
                return double(host->layout().describe(n->children[0].get()).color.alphaF());
        return -1.0;
    };
    EXPECT_NEAR(background(), 0.06, 0.005);
    host->pointerMoved(find("a.png").frame.center());
    // A drain without any clock advance already shows the new shade, so the change is not
    // animated.
    queue->drain();
    EXPECT_NEAR(background(), 0.14, 0.005);
    host->pointerLeft();
    queue->drain();
    EXPECT_NEAR(background(), 0.06, 0.005);
}

TEST_F(RecentsPanelTest, ALongListScrolls) {
    std::vector<RecentItem> items;
    for (int i = 0; i < 12; ++i)
        items.push_back(item(file("file" + std::to_string(i) + ".png")));
    showRecents(items);
    QRectF last = find("file11.png").frame;
    // Twelve rows reach past the 190-point page bottom.
    EXPECT_GT(last.top(), 190);
    // Wheeling by −400 scrolls the list until the last row ends above the page bottom and the
    // first has gone up past the header.
    host->wheel(find("file0.png").frame.center(), QPointF(0, -400));
    queue->drain();
    QRectF scrolled = find("file11.png").frame;
    EXPECT_LT(scrolled.bottom(), 190);
    EXPECT_LT(find("file0.png").frame.top(), find("Recent").frame.bottom());
}

TEST_F(RecentsPanelTest, NamesAndFoldersAreDrawnAsTyped) {
    auto path = file("3x4 prints/clip 9x16.mp4");
    showRecents({item(path)});
    EXPECT_TRUE(drawnAsTyped(find("clip 9x16.mp4"), true));
    EXPECT_TRUE(drawnAsTyped(find(QString::fromStdString(path.parent_path().string())), false));
}
