/*
 * Tests the done page's ResultPanel hosted on its own. showResults gives the model one input file
 * and an action whose work returns nothing, switches the mode to done with the given results, and
 * then builds the panel for those results. Tests read the summary text, the result icon, recorded
 * drags and the workspace's list of revealed paths. The vertical placement checks rely on the page
 * being 190 points tall.
 */
#include "interface/notch/ResultPanel.h"
#include "support/widgets/PageFixture.h"
#include "ui/ImageNode.h"

using namespace qui;

namespace {
// Turns each result into a local-file URL in the same order, which is the form a recorded drag is
// compared against.
std::vector<QUrl> fileUrls(const Paths& paths) {
    std::vector<QUrl> out;
    for (auto& u : paths)
        out.push_back(QUrl::fromLocalFile(QString::fromStdString(u.string())));
    return out;
}
// Builds the reference image that the panel's icon must equal pixel for pixel, for a given side
// length.
QImage iconOf(const std::filesystem::path& p, double side) {
    return fileIconImage(QString::fromStdString(p.string()), side, 2);
}
} // namespace

class ResultPanelTest : public PageTest {
protected:
    // The model and mode are set before the panel is shown, so the panel is built against done
    // mode with an action on offer.
    void showResults(const Paths& results) {
        model->files.set({file("input.png")});
        model->available.force(
            {{"jpg", "JPG", "photo", [](const Paths&, const Progress&) { return Paths{}; }}});
        open(NotchMode::done(results));
        show([this, results] { return ResultPanel(model, results); });
    }
};

// The names line reads as a count for zero or several results, as the file name for one file, and
// as the folder's name for a folder.
TEST_F(ResultPanelTest, NamesWhatWasSavedUnderDone) {
    auto folderOfPages = folder.path().toStdString() + "/Report pages";
    std::filesystem::create_directories(folderOfPages);
    struct Case {
        Paths results;
        QString names;
    } cases[] = {
        {{}, "0 files saved"},
        {{file("photo.jpg")}, "photo.jpg"},
        {{file("a.jpg"), file("b.jpg"), file("c.jpg")}, "3 files saved"},
        {{folderOfPages}, "Report pages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.toStdString());
        freshHost(); // the drag source makes its icon once, when it first appears
        showResults(c.results);
        auto names = find(c.names);
        ASSERT_TRUE(names);
        EXPECT_NEAR(names.color.alphaF(), 0.65, 0.005);
        auto done = find("Done");
        auto check = find("checkmark.circle.fill");
        EXPECT_EQ(check.color.rgb(), green.rgb());
        EXPECT_NEAR(done.frame.left(), check.frame.right() + 6, 1e-9);
        EXPECT_NEAR(names.frame.top(), done.frame.bottom() + 2, 1e-9);
        auto note = find("Saved next to the original. Drag the icon anywhere.");
        EXPECT_NEAR(note.frame.top(), names.frame.bottom() + 2, 1e-9);
        EXPECT_NEAR(note.color.alphaF(), 0.45, 0.005);
        auto icon = image();
        if (c.results.empty()) {
            EXPECT_FALSE(icon);
            // With no results there is no icon, so the check mark starts at the panel's leading
            // edge.
            EXPECT_EQ(check.frame.left(), 0);
            continue;
        }
        // The first result's own icon (a folder's for a folder), 46 points square, 12 before the text.
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon.frame, QRectF(0, icon.frame.top(), 46, 46));
        // The 46-point icon plus a 12-point gap gives 58.
        EXPECT_NEAR(check.frame.left(), 58, 1e-9);
        EXPECT_EQ(static_cast<ImageNode*>(icon.node)->image, iconOf(c.results[0], 46));
    }
}

TEST_F(ResultPanelTest, ContentSitsInTheMiddleWithTheButtonsAtTheLeadingEdge) {
    showResults({file("a.jpg"), file("b.jpg")});
    QRectF icon = image().frame, show = find("Show in Folder").frame;
    QRectF top = icon | find("Done").frame, bottom = show;
    // The pill is the text padded by 6 points above and below.
    EXPECT_NEAR(190 - (bottom.bottom() + 6), top.top(), 1e-6);
    EXPECT_NEAR(show.left(), 13, 1e-9);
    QRectF more = find("Do more").frame, close = find("Close").frame;
    EXPECT_LT(show.right(), more.left());
    EXPECT_LT(more.right(), close.left());
    EXPECT_LT(close.right(), 254);
}

// One drag from the icon centre must record a single drag that carries all three URLs in order,
// using the icon's own frame as its image frame.
TEST_F(ResultPanelTest, TheIconDragsEveryResultAtOnce) {
    Paths results{file("a.jpg"), file("b.jpg"), file("c.jpg")};
    showResults(results);
    QRectF icon = image().frame;
    drag(icon.center());
    ASSERT_EQ(drags.size(), 1u);
    EXPECT_EQ(drags[0].urls, fileUrls(results));
    EXPECT_EQ(drags[0].frame, icon);
}

TEST_F(ResultPanelTest, ShowInFinderRevealsAllAndCloses) {
    Paths results{file("a.jpg"), file("b.jpg")};
    showResults(results);
    click(centre("Show in Folder"));
    // A single reveal call carries both paths, and the notch then collapses.
    EXPECT_EQ(workspace->revealed, std::vector<Paths>{results});
    EXPECT_FALSE(model->expanded());
}

TEST_F(ResultPanelTest, DoMoreGoesBackToTheSameActionsWithoutClosing) {
    showResults({file("a.jpg")});
    const auto offered = model->available();
    click(centre("Do more"));
    EXPECT_EQ(model->mode(), NotchMode::actions());
    EXPECT_TRUE(model->expanded());
    ASSERT_EQ(model->available().size(), offered.size());
    EXPECT_EQ(model->available()[0].id, offered[0].id);
    // Advancing the queue checks that no deferred step closes the notch afterwards.
    queue->advance(1); // nothing closes it later either
    EXPECT_TRUE(model->expanded());
    EXPECT_TRUE(workspace->revealed.empty());

    // Without dropped files there is nothing to go back to: home.
    model->files.set({});
    model->mode.set(NotchMode::done({}));
    click(centre("Do more"));
    EXPECT_EQ(model->mode(), NotchMode::home());
    EXPECT_TRUE(model->expanded());
}

TEST_F(ResultPanelTest, CloseCloses) {
    showResults({file("a.jpg")});
    click(centre("Close"));
    EXPECT_FALSE(model->expanded());
    EXPECT_TRUE(workspace->revealed.empty());
}

TEST_F(ResultPanelTest, TheSavedNameIsDrawnAsTyped) {
    showResults({file("clip 9x16.mp4")});
    EXPECT_TRUE(drawnAsTyped(find("clip 9x16.mp4"), true));
}
