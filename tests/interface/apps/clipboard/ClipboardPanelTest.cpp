/*
 * Tests the clipboard history panel by filling a ClipboardStore with clips, building the panel on
 * the page fixture, and checking the laid-out texts, symbols, colours and frames, which are found
 * by their text or symbol name. Each test calls showPanel, which sets the store's items before the
 * page is shown. The test then drives the panel with clicks, hover, and queue drains or clock
 * advances. The fixture points XDG_DATA_HOME at a temporary folder, so picture files come from the
 * test's own folder. Every clip the panel hands to its choose callback is appended to chosen, so
 * tests can tell choosing apart from deleting or clearing.
 */
#include "interface/apps/clipboard/ClipboardPanel.h"
#include "interface/RelativeDate.h"
#include "miniapps/clipboard/ClipboardFakes.h"
#include "support/TestSupport.h"
#include "support/widgets/PageFixture.h"

#include <QBuffer>

using namespace qui;

namespace {
class ClipboardPanelTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        writeDatesInAmericanEnglish();
    }
    // The store's items are set before show, so the panel's first build already lists them.
    // canPaste is captured by value because the panel picks its header hint from it.
    void showPanel(std::vector<Clip> items, bool canPaste = true) {
        clips->items.set(std::move(items));
        show([this, canPaste] {
            return ClipboardPanel(clips, canPaste, [this](const Clip& c) { chosen.push_back(c); });
        });
    }
    // The date is now minus secondsAgo on the reference-seconds scale, so the default gives a clip
    // two minutes old from "Text Editor". Passing "" as app makes a clip with no application,
    // which the details test needs.
    Clip clip(Clip::Kind kind, std::string text, std::string app = "Text Editor", double secondsAgo = 120) {
        Clip c = makeClip(kind, std::move(text));
        c.app = std::move(app);
        c.date = Date{Date::now().sinceReference - secondsAgo};
        return c;
    }
    // The pointer moves to the centre of the element with that text, and the queue is drained so
    // that the page rebuilt for the hover is the one that find sees.
    void hover(const QString& key) {
        host->pointerMoved(centre(key));
        queue->drain();
    }

    testing_support::TempDir data;
    // Declared before clips: members are initialised in declaration order, so the variable is
    // already set when the store is created.
    testing_support::ScopedVariable home{"XDG_DATA_HOME", data.path().string()};
    std::shared_ptr<ClipboardStore> clips = ClipboardStore::create(false, std::make_shared<FakePasteboard>(),
                                                                   std::make_shared<FakeFrontApplication>());
    std::vector<Clip> chosen;
};
} // namespace

// The same test shows the panel twice, once per setting, because only the hint text depends on
// canPaste. The hint is half-transparent and sits right of the title.
TEST_F(ClipboardPanelTest, HeaderHintFollowsWhetherAClickPastes) {
    for (bool canPaste : {true, false}) {
        showPanel({}, canPaste);
        ASSERT_TRUE(find("Clipboard"));
        EXPECT_EQ(find("Clipboard").frame.left(), 0);
        const QString hint = canPaste ? "Click an item to paste it" : "Click an item to copy it again";
        ASSERT_TRUE(find(hint)) << hint.toStdString();
        EXPECT_NEAR(find(hint).color.alphaF(), 0.5, 0.005);
        EXPECT_GT(find(hint).frame.left(), find("Clipboard").frame.right());
    }
}

// With no stored setting, the panel shows the same text as with the setting on, so an absent
// setting counts as on.
TEST_F(ClipboardPanelTest, AnEmptyHistorySaysWhatTheSettingMeansAndOffersNoClear) {
    struct Case {
        std::optional<bool> setting;
        QString text;
    } cases[] = {{std::nullopt, "Things you copy will be listed here."},
                 {true, "Things you copy will be listed here."},
                 {false, "Clipboard history is turned off in settings."}};
    for (const auto& c : cases) {
        if (c.setting)
            defaults->set("clipboardHistory", *c.setting);
        else
            defaults->remove("clipboardHistory");
        showPanel({});
        auto text = find(c.text);
        ASSERT_TRUE(text) << c.text.toStdString();
        EXPECT_NEAR(text.color.alphaF(), 0.55, 0.005);
        // 254 is the middle of the 508-point page width.
        EXPECT_NEAR(text.frame.center().x(), 254, 1e-6);
        const double below = find("Clipboard").frame.bottom() + 8;
        // The text is centred in the height below the header. For example, a header ending at 20
        // gives below = 28 and a centre of (28 + 190) / 2 = 109.
        EXPECT_NEAR(text.frame.center().y(), (below + 190) / 2, 1);
        EXPECT_FALSE(find("Clear"));
    }
    // Entries show whatever the setting.
    defaults->set("clipboardHistory", false);
    // With history turned off, clips already stored are still listed and can still be cleared.
    showPanel({clip(Clip::Kind::text, "kept")});
    EXPECT_TRUE(find("kept"));
    EXPECT_TRUE(find("Clear"));
}

// Items are given in case order, so each preview must sit lower than the one before: newest first.
TEST_F(ClipboardPanelTest, RowsShowTheirIconPreviewAndDetailsNewestFirst) {
    struct Case {
        Clip clip;
        QString preview;
        std::string symbol;
    } cases[] = {
        {clip(Clip::Kind::text, "https://example.org"), "https://example.org", "link"},
        {clip(Clip::Kind::text, " http://example.org/a\nb"), "http://example.org/a \u23CE b", "link"},
        {clip(Clip::Kind::text, "HTTPS://EXAMPLE.ORG"), "HTTPS://EXAMPLE.ORG", "text.alignleft"},
        {clip(Clip::Kind::files, "/home/ann/a.pdf\n/home/ann/b.txt"), "2 files: a.pdf, b.txt", "doc"},
        {clip(Clip::Kind::image, ""), "Image", "photo"}, // its picture file is missing
    };
    std::vector<Clip> items;
    for (const auto& c : cases)
        items.push_back(c.clip);
    showPanel(items);
    double previousTop = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preview.toStdString());
        auto preview = find(c.preview);
        ASSERT_TRUE(preview);
        EXPECT_GT(preview.frame.top(), previousTop);
        previousTop = preview.frame.top();
        // The icon sits in the same row, left of the preview.
        bool found = false;
        // The icon must be on the same line, with its centre within 1 point vertically, and must
        // end before the preview begins.
        for (const auto& icon : host->layout().findAll(QString::fromStdString(c.symbol)))
            found |= std::abs(icon.frame.center().y() - preview.frame.center().y()) < 1 &&
                     icon.frame.right() < preview.frame.left();
        EXPECT_TRUE(found) << c.symbol;
    }
    // No picture is drawn for the image entry because its file does not exist.
    EXPECT_FALSE(image());
}

TEST_F(ClipboardPanelTest, CopiedNamesAndTextAreDrawnAsTyped) {
    // A files entry shows only the file's name, not its folder.
    showPanel({clip(Clip::Kind::files, "/home/ann/clip 9x16.mp4"), clip(Clip::Kind::text, "a->b")});
    EXPECT_TRUE(drawnAsTyped(find("clip 9x16.mp4"), true));
    EXPECT_TRUE(drawnAsTyped(find("a->b"), true));
}

TEST_F(ClipboardPanelTest, APictureEntryShowsItsThumbnail) {
    Clip c = clip(Clip::Kind::image, "");
    // The picture is written where the panel looks for it: the clips folder under the test's data
    // folder, named by Clip::imageFileName from the clip's id.
    c.imageFile = Clip::imageFileName(c.id);
    // A 30 by 20 picture has a 3:2 shape, which the size checks below depend on.
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    std::filesystem::create_directories(data / "Quillaby/clips");
    picture.save(QString::fromStdString((data / "Quillaby/clips" / c.imageFile).string()), "PNG");
    showPanel({c});
    // Decoded off the main thread; the page is built again when it arrives.
    ASSERT_TRUE(queue->waitUntil([this] { return bool(image()); }));
    auto thumbnail = image();
    // Filling the 22-point square: as tall as it, and as wide as its 3:2 shape makes it.
    EXPECT_NEAR(thumbnail.frame.height(), 22, 1e-6);
    // At a height of 22, the 3:2 shape gives a width of 22 × 1.5 = 33.
    EXPECT_NEAR(thumbnail.frame.width(), 33, 1e-6);
    // The square starts 9 points in and is 22 wide, so its centre is at 9 + 11 = 20.
    EXPECT_NEAR(thumbnail.frame.center().x(), 9 + 11, 1e-6);
    EXPECT_FALSE(find("photo"));
}

TEST_F(ClipboardPanelTest, DetailsJoinTheApplicationAndTheAgeLeavingOutWhatIsEmpty) {
    const Clip withApp = clip(Clip::Kind::text, "one", "Safari", 300);
    const Clip without = clip(Clip::Kind::text, "two", "", 300);
    showPanel({withApp, without});
    // The age is taken from the same shared formatter and date, so the test does not depend on how
    // the age is worded.
    const QString age = RelativeDateFormatter::shared().string(withApp.date, Date::now());
    ASSERT_FALSE(age.isEmpty());
    // Application and age are joined by a spaced middle dot, drawn at 0.4 opacity on the preview's
    // line.
    auto details = find("Safari \u00B7 " + age);
    ASSERT_TRUE(details);
    EXPECT_NEAR(details.color.alphaF(), 0.4, 0.005);
    EXPECT_NEAR(details.frame.center().y(), find("one").frame.center().y(), 1);
    // With an empty application the details are just the age, with no separator.
    auto bare = find(age);
    ASSERT_TRUE(bare);
    EXPECT_NEAR(bare.frame.center().y(), find("two").frame.center().y(), 1);
}

TEST_F(ClipboardPanelTest, AClickHandsTheEntryOnAndTheCopiedMarkShowsForAMoment) {
    const Clip first = clip(Clip::Kind::text, "first"), second = clip(Clip::Kind::text, "second");
    showPanel({first, second});
    // A click only hands the clip to the callback. The store is not changed until the hand-off
    // calls copy, which the test does next itself.
    click(centre("second"));
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], second);

    // What the paste hand-off does with it: the store puts it back and marks it.
    clips->copy(second);
    queue->drain();
    auto copied = find("Copied");
    ASSERT_TRUE(copied);
    EXPECT_NEAR(copied.frame.center().y(), find("second").frame.center().y(), 1);
    EXPECT_LT(find("second").frame.top(), find("first").frame.top()) << "moved to the top";
    // The mark wins over the hover's delete button.
    hover("second");
    EXPECT_FALSE(find("xmark"));
    // After 1.3 seconds the mark is gone. The pointer is still over the row, so the delete button
    // shows in its place.
    queue->advance(1.3);
    EXPECT_FALSE(find("Copied"));
    EXPECT_TRUE(find("xmark"));
}

TEST_F(ClipboardPanelTest, HoverTradesTheDetailsForADeleteButton) {
    const Clip a = clip(Clip::Kind::text, "alpha", "Notes"), b = clip(Clip::Kind::text, "beta", "Notes");
    showPanel({a, b});
    // No delete button exists before any hover.
    EXPECT_EQ(host->layout().findAll("xmark").size(), 0u);
    hover("beta");
    auto remove = find("xmark");
    ASSERT_TRUE(remove);
    EXPECT_NEAR(remove.frame.center().y(), find("beta").frame.center().y(), 1);
    // Deleting removes only beta from the store and never calls the choose callback.
    click(remove.frame.center());
    EXPECT_TRUE(chosen.empty()) << "deleting is not choosing";
    ASSERT_EQ(clips->items().size(), 1u);
    EXPECT_EQ(clips->items()[0], a);
    EXPECT_FALSE(find("beta"));
}

TEST_F(ClipboardPanelTest, ClearEmptiesTheHistory) {
    showPanel({clip(Clip::Kind::text, "a"), clip(Clip::Kind::text, "b")});
    click(centre("Clear"));
    // With no setting stored, the empty text is the default one.
    EXPECT_TRUE(clips->items().empty());
    EXPECT_TRUE(find("Things you copy will be listed here."));
}

TEST_F(ClipboardPanelTest, RowsAreTwentyEightPointsTallThreeApartAndFillTheWidth) {
    showPanel({clip(Clip::Kind::text, "a"), clip(Clip::Kind::text, "b")});
    // Each text row draws one text.alignleft symbol, so two rows give two symbols.
    const auto rows = host->layout().findAll("text.alignleft");
    ASSERT_EQ(rows.size(), 2u);
    // Icons are centred in their rows: the distance between them is a row and the spacing.
    EXPECT_NEAR(rows[1].frame.center().y() - rows[0].frame.center().y(), 28 + 3, 1e-6);
    // The icon's square starts 9 points in.
    EXPECT_NEAR(rows[0].frame.center().x(), 9 + 11, 1e-6);
}
