/*
 * Tests that each notch mode puts its own page into the root view and lays it out as intended.
 * Each test sets up the shared model (files, offered actions, progress, drag flags) or the hub,
 * then calls open() to expand into a mode and let animations settle. It then queries the laid-out
 * tree by text, symbol name or page key, and by node kind through firstOfKind. The working and
 * actions pages both measure 508 by 190 inside the 608-wide panel.
 */
#include "NotchFixture.h"

using namespace qui;

TEST_F(NotchTest, HomePageHasTheMusicPanelBesideASmallDropHint) {
    open(NotchModel::Mode::home());
    QRectF page = find("page.home").frame;
    auto hint = find("Drop a file here");
    ASSERT_TRUE(hint);
    EXPECT_TRUE(find("Nothing playing"));
    // The hint is 190 wide at the trailing edge; the panel takes the rest less 18.
    QRectF tray = find("tray.and.arrow.down.fill").frame;
    EXPECT_NEAR(tray.center().x(), page.right() - 95, 1e-9);
    EXPECT_LT(find("Nothing playing").frame.right(), page.right() - 190 - 18 + 1e-9);
    // 42 is half of the 84-point artwork, so the artwork starts exactly at the page's leading
    // edge.
    EXPECT_EQ(find("music.note").frame.center().x(), page.left() + 42)
        << "84-point artwork at the leading edge";
}

TEST_F(NotchTest, WorkingPageShowsTheTitleOverAThreeHundredPointBar) {
    // Progress is set before opening, so the bar already holds 0.25 when the page is first laid
    // out.
    model->progress.set(0.25);
    open(NotchModel::Mode::working("Make JPEG"));
    QRectF page = find("page.working").frame;
    EXPECT_EQ(page.size(), QSizeF(508, 190));
    auto title = find("Working on Make JPEG…");
    ASSERT_TRUE(title);
    // The bar has no text to find it by, so it is located by node kind and its frame is read
    // through describe().
    auto* bar = firstOfKind("ProgressBar");
    ASSERT_NE(bar, nullptr);
    QRectF barFrame = host->layout().describe(bar).frame;
    EXPECT_EQ(barFrame.width(), 300);
    // The 300-point bar is centred on the page, spanning 104 to 404 from the page's left edge when
    // the page is 508 wide.
    EXPECT_EQ(barFrame.center().x(), page.center().x());
    EXPECT_EQ(barFrame.top(), title.frame.bottom() + 14);
    // The two spacers centre the pair in the page.
    EXPECT_NEAR(title.frame.top() - page.top(), page.bottom() - barFrame.bottom(), 1e-9);
}

// The first half has no files and no offered actions, so only Close appears. The second half
// supplies both, and Back appears and returns to the actions mode.
TEST_F(NotchTest, FailedPageOffersBackOnlyWhenActionsAreAvailable) {
    const std::string message = "Can't convert this kind of file yet";
    open(NotchModel::Mode::failed(message));
    EXPECT_TRUE(find(QString::fromStdString(message)));
    EXPECT_TRUE(find("exclamationmark.triangle.fill"));
    EXPECT_TRUE(sameColor(find("exclamationmark.triangle.fill").color, yellow));
    EXPECT_FALSE(find("Back"));
    ASSERT_TRUE(find("Close"));
    click(centre("Close"));
    EXPECT_FALSE(model->expanded());
    // Lets the collapse finish before the page is opened again, so the second open starts from a
    // closed notch.
    settle();

    // One dropped file and one offered action are the conditions under which the failed page adds
    // Back.
    model->files.set({"/tmp/photo.png"});
    model->available.force({FileAction{"jpg", "JPEG", "photo", {}}});
    open(NotchModel::Mode::failed("The file could not be read: clip 9x16.mp4"));
    // Messages name files, so they are drawn as typed.
    EXPECT_TRUE(drawnAsTyped(find("The file could not be read: clip 9x16.mp4"), true));
    ASSERT_TRUE(find("Back"));
    // Back stands on the leading side of Close.
    EXPECT_LT(find("Back").frame.right(), find("Close").frame.left());
    click(centre("Back"));
    EXPECT_EQ(model->mode(), NotchModel::Mode::actions());
}

// Each case sets the shelf app on or off, where the drag is, and whether it is over the shelf. It
// then reads each headline's opacity, so a single table covers active, idle and absent zones.
TEST_F(NotchTest, DropPageShowsTwoZonesWithTheShelfOnElseOneBigHint) {
    struct Case {
        const char* name;
        bool shelfOn, inside, onShelf;
        double convert, keep; // headline opacity: 1 active, 0.7 idle, 0 absent
        double hint;          // the big hint's headline: 1 active, 0.75 idle, 0 absent
    } cases[] = {
        {"shelf on, outside", true, false, false, 0.7, 0.7, 0},
        {"shelf on, over convert", true, true, false, 1, 0.7, 0},
        {"shelf on, over shelf", true, true, true, 0.7, 1, 0},
        {"shelf off, outside", false, false, false, 0, 0, 0.75},
        {"shelf off, inside right", false, true, true, 0, 0, 1},
    };
    open(NotchModel::Mode::drop());
    for (const Case& c : cases) {
        // An empty off set leaves every app on; putting the shelf in the set turns the shelf zone
        // off.
        hub->apps->off.set(c.shelfOn ? std::set<AppID>{} : std::set<AppID>{AppID::shelf});
        model->dragInside.set(c.inside);
        model->dropOnShelf.set(c.onShelf);
        // Settles before reading, so the opacity animations have reached their end values.
        settle();
        // Text that is not found reads as opacity 0, which is how the table marks a headline as
        // absent.
        auto headline = [&](const QString& text) {
            auto found = find(text);
            return found ? found.color.alphaF() : 0.0;
        };
        EXPECT_NEAR(headline("Convert"), c.convert, 0.005) << c.name;
        EXPECT_NEAR(headline("Keep on shelf"), c.keep, 0.005) << c.name;
        EXPECT_NEAR(headline("Drop to convert"), c.hint, 0.005) << c.name;
        if (c.shelfOn) {
            EXPECT_TRUE(find("Images · PDFs · Documents · Videos · Sound")) << c.name;
            EXPECT_TRUE(find("Hold it here, drag it out later")) << c.name;
            QRectF page = find("page.drop").frame;
            // Two equal zones 12 apart across the page.
            QRectF convert = find("arrow.triangle.2.circlepath").frame;
            // Two equal zones with 12 between them in a 508-wide page are each (508 − 12) / 2 =
            // 248 wide, so the convert symbol centres 124 from the page's left edge.
            EXPECT_NEAR(convert.center().x(), page.left() + (508 - 12) / 4.0, 0.5) << c.name;
        }
    }
}

// Every mode must show its own page key and a sample of its text, and none of the other pages'
// keys.
TEST_F(NotchTest, EachModeShowsItsOwnPage) {
    // A file and an offered action let the actions page show its "JPEG" choice.
    model->files.set({"/tmp/photo.png"});
    model->available.force({FileAction{"jpg", "JPEG", "photo", {}}});
    struct Case {
        NotchModel::Mode mode;
        QString key, shows;
    } cases[] = {
        {NotchModel::Mode::home(), "page.home", "Nothing playing"},
        {NotchModel::Mode::actions(), "page.actions", "JPEG"},
        {NotchModel::Mode::working("JPEG"), "page.working", "Working on JPEG…"},
        {NotchModel::Mode::done({"/tmp/photo.jpg"}), "page.done", "Done"},
        {NotchModel::Mode::failed("Nope"), "page.failed", "Nope"},
        {NotchModel::Mode::drop(), "page.drop", "Keep on shelf"},
        {NotchModel::Mode::app(AppID::recents), "page.recents", "Recent"},
    };
    for (const Case& c : cases) {
        open(c.mode);
        EXPECT_TRUE(find(c.key)) << describe(c.mode);
        EXPECT_TRUE(find(c.shows)) << describe(c.mode);
        // Checks exclusivity: no other page key may be present while this mode is open.
        for (const Case& other : cases) {
            if (other.key == c.key) continue;
            EXPECT_FALSE(find(other.key)) << describe(c.mode) << " " << other.key.toStdString();
        }
    }
    // The page is reopened after the loop so its size is measured fresh.
    open(NotchModel::Mode::actions());
    EXPECT_EQ(find("page.actions").frame.size(), QSizeF(508, 190));
}
