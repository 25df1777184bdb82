/*
 * Checks the actions panel shown in the notch for a set of files. It covers the header, with the
 * first file's icon, a title and a line chosen by the file kind, and the six-column grid of action
 * chips. It also covers the chips' hover animation, running one chip's action, and the close
 * cross. offer sets the model's files, kind and actions, opens the actions mode and shows the
 * panel, so each case gets a fresh page. The recording actions append their id to ran, and both
 * that append and the copy that runs returns happen under mutex.
 */
#include "interface/notch/ActionsPanel.h"
#include "support/widgets/PageFixture.h"
#include "ui/ImageNode.h"
#include "ui/Motion.h"

#include <mutex>

using namespace qui;

namespace {
// The line of every kind that has one; each header case expects exactly its own to show.
const QString subtitles[] = {"Convert or shrink", "Convert, shrink or merge", "Convert to",
                             "Crop for social, shrink or convert", "Convert to another sound format"};
} // namespace

class ActionsPanelTest : public PageTest {
protected:
    // Actions that record, in order, the id of every one that runs.
    std::vector<FileAction> recordingActions(int count) {
        std::vector<FileAction> out;
        for (int i = 0; i < count; ++i) {
            std::string id = "action" + std::to_string(i);
            out.push_back(
                {id, "Title " + std::to_string(i), "photo", [this, id](const Paths&, const Progress&) {
                     std::lock_guard lock(mutex);
                     ran.push_back(id);
                     return Paths{};
                 }});
        }
        return out;
    }
    void offer(Paths files, FileKind kind, std::vector<FileAction> actions) {
        model->files.set(std::move(files));
        model->kind.set(kind);
        model->available.force(std::move(actions));
        open(NotchMode::actions());
        show([this] { return ActionsPanel(model); });
    }
    std::vector<std::string> runs() {
        std::lock_guard lock(mutex);
        return ran;
    }
    std::mutex mutex;
    std::vector<std::string> ran;
};

TEST_F(ActionsPanelTest, HeaderNamesTheFilesAndWhatCanBeDoneWithTheirKind) {
    struct Case {
        std::vector<std::string> names;
        FileKind kind;
        QString title, subtitle; // an empty subtitle: none of the kinds' lines shows
    } cases[] = {
        {{"Holiday.heic"}, FileKind::image, "Holiday.heic", "Convert or shrink"},
        {{"a.pdf", "b.pdf", "c.pdf", "d.pdf", "e.pdf"}, FileKind::pdf, "5 files", "Convert, shrink or merge"},
        {{"Letter.docx"}, FileKind::document, "Letter.docx", "Convert to"},
        {{"clip.mov", "clip2.mov"}, FileKind::video, "2 files", "Crop for social, shrink or convert"},
        {{"song.wav"}, FileKind::audio, "song.wav", "Convert to another sound format"},
        {{"archive.zip"}, FileKind::other, "archive.zip", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        Paths files;
        for (auto& n : c.names)
            files.push_back(file(n));
        // Two actions per case; only the header is checked here.
        offer(files, c.kind, recordingActions(2));
        auto title = find(c.title);
        ASSERT_TRUE(title);
        // The title, either the one file's name or a count such as 5 files, stays on one line.
        EXPECT_EQ(title.lines.size(), 1u);
        for (const QString& s : subtitles)
            EXPECT_EQ(bool(find(s)), s == c.subtitle) << s.toStdString();
        if (!c.subtitle.isEmpty()) {
            auto subtitle = find(c.subtitle);
            EXPECT_NEAR(subtitle.color.alphaF(), 0.55, 0.005);
            // The subtitle sits one point below the title, at its leading edge, drawn at 0.55.
            EXPECT_NEAR(subtitle.frame.top(), title.frame.bottom() + 1, 1e-9);
            EXPECT_EQ(subtitle.frame.left(), title.frame.left());
        }
        // The first file's own icon, 30 points square, 10 points before the title.
        auto icon = image();
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon.frame.size(), QSizeF(30, 30));
        EXPECT_EQ(icon.frame.left(), 0);
        EXPECT_NEAR(title.frame.left(), icon.frame.right() + 10, 1e-9);
        // The drawn image equals fileIconImage for the first path at 30 points and scale 2.
        EXPECT_EQ(static_cast<ImageNode*>(icon.node)->image,
                  fileIconImage(QString::fromStdString(files[0].string()), 30, 2));
    }
}

TEST_F(ActionsPanelTest, WithoutFilesTheHeaderHasNoIconAndTheCrossStillCloses) {
    // No files, kind other and no actions: the header has nothing to show but the cross.
    offer({}, FileKind::other, {});
    EXPECT_FALSE(image());
    for (const QString& s : subtitles)
        EXPECT_FALSE(find(s));
    ASSERT_TRUE(model->expanded());
    click(centre("xmark.circle.fill"));
    EXPECT_FALSE(model->expanded());
}

TEST_F(ActionsPanelTest, ALongFileNameIsShortenedInTheMiddleOnOneLine) {
    const std::string name =
        "A holiday photograph taken on the last evening by the sea, with a very long name.heic";
    offer({file(name)}, FileKind::image, recordingActions(1));
    auto title = find(QString::fromStdString(name));
    ASSERT_EQ(title.lines.size(), 1u);
    EXPECT_TRUE(title.lines[0].startsWith("A holiday"));
    EXPECT_TRUE(title.lines[0].endsWith("name.heic"));
    // Start and end survive, joined by an ellipsis in the middle.
    EXPECT_TRUE(title.lines[0].contains(u'…'));
    // The cross keeps its place at the trailing edge, drawn at 0.7.
    auto close = find("xmark.circle.fill");
    // A 27-point frame flush with the 508-point edge centres at 494.5.
    EXPECT_NEAR(close.frame.center().x(), 508 - 27.0 / 2, 1e-9);
    EXPECT_NEAR(close.opacity, 0.7, 1e-9);
}

TEST_F(ActionsPanelTest, ChipsFillSixEqualColumnsRowByRow) {
    // Six columns share 508 points less five gaps of 8: (508 - 40) / 6 = 78 each.
    const double column = (508 - 5 * 8) / 6.0;
    // Seven chips wrap onto a second row; three fill part of one.
    for (int count : {7, 3}) {
        SCOPED_TRACE(count);
        offer({file("a.png")}, FileKind::image, recordingActions(count));
        // The header's extent is the union of its cross, title, subtitle and icon; the first row
        // of chips starts 10 below it.
        QRectF header = find("xmark.circle.fill").frame | find("a.png").frame |
                        find("Convert or shrink").frame | image().frame;
        std::vector<QRectF> chips;
        for (int i = 0; i < count; ++i)
            chips.push_back(find(QString("action%1").arg(i)).frame);
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(chips[i].width(), column, 1e-9);
            EXPECT_NEAR(chips[i].height(), 62, 1e-9);
            // Chip i sits in column i % 6, so chip 6 starts again at 0, on a row 8 below the first
            // row's bottom.
            EXPECT_NEAR(chips[i].left(), (i % 6) * (column + 8), 1e-9);
            EXPECT_NEAR(chips[i].top(), i < 6 ? header.bottom() + 10 : chips[0].bottom() + 8, 1e-9);
        }
        // Each chip shows its symbol over its title.
        auto symbol = host->layout().findAll("photo");
        ASSERT_EQ(symbol.size(), std::size_t(count));
        EXPECT_NEAR(symbol[0].frame.height(), 18, 1e-9);
        auto title = find("Title 0");
        EXPECT_NEAR(title.frame.center().x(), chips[0].center().x(), 1e-9);
        EXPECT_GT(title.frame.top(), symbol[0].frame.bottom());
    }
}

TEST_F(ActionsPanelTest, HoverLightensAndGrowsAChipWithAShortEaseOut) {
    offer({file("a.png")}, FileKind::image, recordingActions(2));
    const QRectF title = find("Title 0").frame, neighbour = find("Title 1").frame;
    // The scale shows in the drawn frames of the chip's content, the fill in its tile's colour.
    auto sample = [&](double seconds) {
        queue->advance(seconds);
        host->rebuild(); // the presented values as of the current virtual time
        return std::pair(find("Title 0").frame.width() / title.width(), find("action0").color.alphaF());
    };
    // An ease-out cubic Bézier (0, 0, 0.58, 1) over 0.12 s, so 0.06 s is halfway in time.
    auto eased = [](double t) { return cubicBezier(0, 0, 0.58, 1, t / 0.12); };

    host->pointerMoved(find("action0").frame.center());
    queue->drain();
    auto [scale, fill] = sample(0.06);
    // Halfway through, scale and fill have moved by the eased share of their ranges, 1 to 1.04 and
    // 0.1 to 0.24.
    EXPECT_NEAR(scale, 1 + 0.04 * eased(0.06), 1e-3);
    EXPECT_NEAR(fill, 0.1 + 0.14 * eased(0.06), 0.005);
    std::tie(scale, fill) = sample(0.1);
    // The second sample falls at 0.16 s, past the 0.12 s ease, so the end values hold exactly.
    EXPECT_NEAR(scale, 1.04, 1e-9);
    EXPECT_NEAR(fill, 0.24, 0.005);
    // The chip grows about its centre; its neighbour stays as it was.
    QPointF chipCentre = find("action0").frame.center();
    EXPECT_NEAR(find("Title 0").frame.center().x(), chipCentre.x(), 1e-9);
    // The title's offset from the chip's centre grows by the same 1.04, as a scale about that
    // centre would make it.
    EXPECT_NEAR(find("Title 0").frame.center().y() - chipCentre.y(),
                (title.center().y() - chipCentre.y()) * 1.04, 1e-9);
    EXPECT_EQ(find("Title 1").frame, neighbour);

    host->pointerLeft();
    queue->drain();
    // Leaving runs the same ease back: 0.03 s in, each value has fallen by the eased share of its
    // range.
    std::tie(scale, fill) = sample(0.03);
    EXPECT_NEAR(scale, 1.04 - 0.04 * eased(0.03), 1e-3);
    EXPECT_NEAR(fill, 0.24 - 0.14 * eased(0.03), 0.005);
    // At 0.23 s the chip is back at rest.
    std::tie(scale, fill) = sample(0.2);
    EXPECT_NEAR(scale, 1, 1e-9);
    EXPECT_NEAR(fill, 0.1, 0.005);
}

TEST_F(ActionsPanelTest, AClickRunsExactlyThatChipsAction) {
    offer({file("a.png"), file("b.png")}, FileKind::image, recordingActions(7));
    // Anywhere on the tile counts, also its corner away from the symbol and title.
    std::vector<NotchMode> pages;
    // pages gathers each mode the model publishes after the click; the first must be the working
    // page named by the chip's title.
    auto watch = model->mode.subscribe([&](const NotchMode& m, const Transaction&) { pages.push_back(m); });
    QRectF chip = find("action4").frame;
    // Two points in from the chip's corner, away from its symbol and title.
    click(chip.topLeft() + QPointF(2, 2));
    // Waits for the done mode before reading which actions ran.
    ASSERT_TRUE(queue->waitUntil([&] { return model->mode().kind() == NotchMode::Case::done; }));
    EXPECT_EQ(runs(), std::vector<std::string>{"action4"});
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.front(), NotchMode::working("Title 4"));
}

TEST_F(ActionsPanelTest, TheCrossClosesWithoutRunningAnything) {
    offer({file("a.png")}, FileKind::image, recordingActions(3));
    click(centre("xmark.circle.fill"));
    EXPECT_FALSE(model->expanded());
    // Closing leaves the mode at actions, and a second of queue time still runs no action.
    EXPECT_EQ(model->mode(), NotchMode::actions());
    queue->advance(1);
    EXPECT_TRUE(runs().empty());
}

TEST_F(ActionsPanelTest, TheFileNameIsDrawnAsTyped) {
    offer({file("clip 9x16.mp4")}, FileKind::video, recordingActions(1));
    EXPECT_TRUE(drawnAsTyped(find("clip 9x16.mp4"), true));
}
