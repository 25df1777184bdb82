// The snapshot mode: the picture it composes around the root view, and runs of the staged application
// with no display, read back from the PNG files they write.
#include "core/Defaults.h"
#include "core/ManualQueue.h"
#include "shell/NotchModel.h"
#include "shell/SnapshotState.h"
#include "shell/desktop/SnapshotPicture.h"
#include "support/TestSupport.h"
#include "ui/Qui.h"

#include <QImage>
#include <gtest/gtest.h>
#include <map>

using namespace testing_support;

namespace {
// Channels of a colour within `tolerance` of the expected ones.
::testing::AssertionResult near(const QColor& seen, int r, int g, int b, int a, int tolerance = 3) {
    // Each channel, alpha included, is compared on its own, and a miss reports the colour seen so
    // that the failure shows how far off it was.
    if (std::abs(seen.red() - r) <= tolerance && std::abs(seen.green() - g) <= tolerance &&
        std::abs(seen.blue() - b) <= tolerance && std::abs(seen.alpha() - a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rgba(" << seen.red() << ", " << seen.green() << ", "
                                         << seen.blue() << ", " << seen.alpha() << ")";
}

// The colour at a point (in points) of a picture drawn at two pixels per point, not premultiplied.
QColor at(const QImage& image, double x, double y) {
    // Points are doubled to pixels and truncated, so (619.5, 269.5) reads pixel (1239, 539), the
    // last one of a 1240 × 540 picture; converting to ARGB32 undoes premultiplication, so colour
    // and alpha compare as they were set.
    return QColor::fromRgba(image.convertToFormat(QImage::Format_ARGB32).pixel(int(x * 2), int(y * 2)));
}

class SnapshotPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainQueue::install(queue);
        Defaults::install(std::make_shared<MemoryDefaults>());
    }
    // Removing the queue after each test keeps later tests from running against this fixture's
    // queue, which is installed fresh in SetUp.
    void TearDown() override { MainQueue::install(nullptr); }

    // The shape goes to the snapshot set-up as given, with null standing for the notch in these
    // tests; expanded is set afterwards, so it is the final word whatever the set-up chose.
    std::shared_ptr<NotchModel> makeModel(const char* shape, bool expanded) {
        auto model = NotchModel::create();
        snapshot::setUpNotch(*model, shape);
        model->expanded.set(expanded);
        return model;
    }
    // A root view like the notch's: as large as offered, with a white 40 × 10 marker hanging from
    // its top centre.
    static qui::View markerRoot() {
        using namespace qui;
        // The white 40 × 10 marker is wrapped in a flexible frame that takes any offered size and
        // aligns it to the top, so the marker's frame in a layout shows exactly where the root
        // view's top centre lands.
        return Rectangle().fill(white()).frame(40, 10).id("marker").frame(
            FlexFrame{.maxWidth = 1e9, .maxHeight = 1e9, .alignment = Alignment::top});
    }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
};
} // namespace

TEST_F(SnapshotPictureTest, TheRootViewHangsWhereThePanelWouldPutIt) {
    // Notch pictures are 270 tall with the root at the top in either state; island ones are 300
    // tall, with the root 34 + 5 = 39 down when open and (34 − 28) / 2 = 3 down when closed.
    struct Case {
        const char* shape;
        bool expanded;
        double height, offset;
    } cases[] = {
        {nullptr, true, 270, 0},
        {nullptr, false, 270, 0},
        {"island", true, 300, 34 + 5},
        {"island", false, 300, (34 - 28) / 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shape ? c.shape : "notch") + (c.expanded ? " open" : " closed"));
        auto model = makeModel(c.shape, c.expanded);
        EXPECT_EQ(snapshot::pictureSize(*model), QSizeF(620, c.height));
        const auto size = snapshot::pictureSize(*model);
        auto l = qui::layout(snapshot::picture(*model, markerRoot()), size);
        EXPECT_EQ(l.size(), size);
        // Centred in the 620-wide picture, the 40-wide marker starts at x (620 − 40) / 2 = 290.
        EXPECT_EQ(l.find("marker").frame, QRectF(290, c.offset, 40, 10));
    }
}

TEST_F(SnapshotPictureTest, ABlueToPurpleBackdropShowsAroundTheRootView) {
    auto model = makeModel(nullptr, true);
    // At two pixels per point the 620 × 270 picture renders as 1240 × 540.
    QImage img = qui::render(snapshot::picture(*model, markerRoot()), snapshot::pictureSize(*model));
    ASSERT_EQ(img.size(), QSize(1240, 540));
    // Blue (#0A84FF) at 0.6 in the top-leading corner, purple (#BF5AF2) at 0.5 in the bottom-trailing one.
    EXPECT_TRUE(near(at(img, 0, 0), 0x0A, 0x84, 0xFF, 153, 4));
    // Alpha 153 and 128 are 0.6 × 255 and 0.5 × 255, rounded, and each channel may be off by 4.
    EXPECT_TRUE(near(at(img, 619.5, 269.5), 0xBF, 0x5A, 0xF2, 128, 4));
    // Tolerance 0: (310, 5) lies inside the marker's frame, x 290…330 and y 0…10, so its white
    // must be exact.
    EXPECT_TRUE(near(at(img, 310, 5), 255, 255, 255, 255, 0)) << "the root view is drawn over it";
}

TEST_F(SnapshotPictureTest, TheIslandPresentationDrawsTheCameraHousingOverTheRootView) {
    // The band is 58 × 34 and the collapsed tag 28 tall, so the housing spans x 281…339, y 3…31.
    for (bool expanded : {false, true}) {
        SCOPED_TRACE(expanded ? "open" : "closed");
        auto model = makeModel("island", expanded);
        QImage img = qui::render(snapshot::picture(*model, markerRoot()), snapshot::pictureSize(*model));
        ASSERT_EQ(img.size(), QSize(1240, 600));
        // The lens sits at the housing's centre: the middle of x 281…339 is 310 and the middle of
        // y 3…31 is 17.
        EXPECT_TRUE(near(at(img, 310, 17), 26, 36, 77, 255, 1)) << "the lens";
        // 3.25 points right of the centre is pixel 626, past the lens and onto the ring.
        EXPECT_TRUE(near(at(img, 310 + 3.25, 17), 33, 33, 33, 255, 1)) << "the ring around it";
        EXPECT_TRUE(near(at(img, 290, 17), 0, 0, 0, 255, 0)) << "the housing";
        // Closed, the marker starts at y 3, so (310, 4) lies in both the marker and the housing,
        // and black there shows that the housing is drawn over the root view.
        EXPECT_TRUE(near(at(img, 310, 4), 0, 0, 0, 255, 0)) << "over the marker when closed";
        // y 2 is just above the housing's top row at 3; alpha under 160 rules out the opaque
        // housing and marker, leaving only the translucent backdrop.
        EXPECT_LT(at(img, 310, 2).alpha(), 160) << "nothing above the housing but the backdrop";
        // x 280 is one point left of the housing's left edge at 281.
        EXPECT_LT(at(img, 280, 17).alpha(), 160) << "the housing is no wider than the band";
    }

    // A collapsed notch puts the root at the top of a 270-tall picture, so (310, 5) falls on the
    // marker.
    auto notch = makeModel(nullptr, false);
    QImage img = qui::render(snapshot::picture(*notch, markerRoot()), snapshot::pictureSize(*notch));
    EXPECT_TRUE(near(at(img, 310, 5), 255, 255, 255, 255, 0)) << "no housing over a notch";
}

namespace {
// Runs of the staged application with no display and private settings and data folders.
class SnapshotRun : public ::testing::Test {
protected:
    // env unsets the display variables and the shape, then points the config and data homes into
    // this test's folder, so each run has no display and sees only files made here.
    ProcessResult snapshot(const std::vector<std::string>& args, bool island = false) {
        std::vector<std::string> argv{"env",
                                      "-u",
                                      "DISPLAY",
                                      "-u",
                                      "WAYLAND_DISPLAY",
                                      "-u",
                                      "QUILLABY_SHAPE",
                                      "XDG_CONFIG_HOME=" + config.string(),
                                      "XDG_DATA_HOME=" + data.string()};
        // env applies its -u options before its assignments, so this setting survives the unset
        // above.
        if (island) argv.push_back("QUILLABY_SHAPE=island");
        argv.push_back(quillabyExecutable().string());
        argv.push_back("--snapshot");
        // After --snapshot come the output path and then the state words, in the order the caller
        // gave them.
        argv.insert(argv.end(), args.begin(), args.end());
        return runProcess(argv);
    }
    // The picture, not premultiplied.
    static QImage picture(const fs::path& png) {
        // A missing or unreadable file gives a null image, whose zero size then fails the callers'
        // size assertions.
        return QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_ARGB32);
    }
    static QColor pixel(const QImage& image, int x, int y) { return QColor::fromRgba(image.pixel(x, y)); }
    // The backdrop shows in the corners: blue at 0.6 top left, purple at 0.5 bottom right.
    static void expectBackdrop(const QImage& image) {
        // These are pixel coordinates, not points: the same two corners that the picture tests
        // read at 0 and 619.5 points.
        EXPECT_TRUE(near(pixel(image, 0, 0), 0x0A, 0x84, 0xFF, 153, 4)) << "top left";
        EXPECT_TRUE(near(pixel(image, image.width() - 1, image.height() - 1), 0xBF, 0x5A, 0xF2, 128, 4))
            << "bottom right";
    }

    // Every run writes its picture to out and keeps its config and data inside this folder, so the
    // tests can check what was made there.
    TempDir dir;
    const fs::path config = dir / "config";
    const fs::path data = dir / "data";
    const fs::path out = dir / "out.png";
};
} // namespace

TEST_F(SnapshotRun, DrawsTheOpenNotchOverTheBackdropWithoutADisplay) {
    // An empty file stands in as the photo, so the states that take a file get one that exists but
    // holds no image, and they must still draw.
    writeText(dir / "photo.png", "");
    const std::vector<std::vector<std::string>> states = {
        {},
        {"drop"},
        {"settings"},
        {"music"},
        {"done", (dir / "photo.png").string()},
        {(dir / "photo.png").string()},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.empty() ? "(no state)" : state.front());
        // Removing the last picture first makes a run that writes nothing fail the size check,
        // instead of passing on the previous state's file.
        fs::remove(out);
        std::vector<std::string> args{out.string()};
        args.insert(args.end(), state.begin(), state.end());
        auto r = snapshot(args);
        EXPECT_EQ(r.status, 0) << r.err;
        QImage image = picture(out);
        ASSERT_EQ(image.size(), QSize(1240, 540));
        EXPECT_TRUE(near(pixel(image, 620, 2), 0, 0, 0, 255, 0)) << "the body at the top centre";
        EXPECT_TRUE(near(pixel(image, 620, 470), 0, 0, 0, 255, 0)) << "the open body's lower part";
        expectBackdrop(image);
    }
}

TEST_F(SnapshotRun, PlayingShowsTheCollapsedStrip) {
    auto r = snapshot({out.string(), "playing"});
    EXPECT_EQ(r.status, 0) << r.err;
    QImage image = picture(out);
    ASSERT_EQ(image.size(), QSize(1240, 540));
    EXPECT_TRUE(near(pixel(image, 620, 2), 0, 0, 0, 255, 0)) << "the strip under the notch";
    // Pixel 200 is point 100, below the collapsed strip, where only the translucent backdrop
    // shows.
    EXPECT_LT(pixel(image, 620, 200).alpha(), 200) << "the backdrop right below the strip";
    expectBackdrop(image);
}

TEST_F(SnapshotRun, TheIslandPresentationIsTallerAndShowsTheCameraHousing) {
    auto r = snapshot({out.string(), "playing"}, true);
    EXPECT_EQ(r.status, 0) << r.err;
    QImage image = picture(out);
    ASSERT_EQ(image.size(), QSize(1240, 600));
    // 600 pixels is the island's 300-point picture; pixel 34 is point 17, the housing's centre
    // row.
    EXPECT_TRUE(near(pixel(image, 620, 34), 26, 36, 77, 255, 1)) << "the lens at the housing's centre";
    // The playing tag is 220 × 28 points, from x 200 and y 3: black beside its ears.
    EXPECT_TRUE(near(pixel(image, 406, 34), 0, 0, 0, 255, 0)) << "the tag";
    // Pixel 100 is point 50, below the tag's rows 3…31; pixel 406 above is point 203, 3 points
    // inside the tag's left edge at 200.
    EXPECT_LT(pixel(image, 620, 100).alpha(), 200) << "the backdrop below the tag";
    expectBackdrop(image);

    fs::remove(out);
    // With no state word the island opens; the housing still shows over the open picture.
    r = snapshot({out.string()}, true);
    EXPECT_EQ(r.status, 0) << r.err;
    image = picture(out);
    ASSERT_EQ(image.size(), QSize(1240, 600));
    EXPECT_TRUE(near(pixel(image, 620, 34), 26, 36, 77, 255, 1));
    // Pixel 90 is point 45, inside the open body that starts at 34 + 5 = 39.
    EXPECT_TRUE(near(pixel(image, 620, 90), 0, 0, 0, 255, 0)) << "the open body 5 points below the band";
    // Pixel 74 is point 37, inside the 5-point gap between 34 and 39.
    EXPECT_LT(pixel(image, 620, 74).alpha(), 200) << "the gap between the band and the open body";
    expectBackdrop(image);
}

TEST_F(SnapshotRun, NeitherReadsNorWritesTheUsersSettingsOrData) {
    // Saved state that a snapshot must not show or change.
    fs::create_directories(config / "quillaby");
    const fs::path defaults = config / "quillaby" / "defaults.json";
    const std::string saved = R"({"lastTab": "todo", "openStyle": 3, "recents": [], "appsOff": ["shelf"]})";
    writeText(defaults, saved);
    // Keeping the write time shows that the file was never rewritten, even with the same content.
    const auto written = fs::last_write_time(defaults);

    for (const std::vector<std::string>& state : std::vector<std::vector<std::string>>{
             {"settings"}, {"recents", (dir / "a.pdf").string()}, {"todo"}, {"drop"}}) {
        SCOPED_TRACE(state.front());
        std::vector<std::string> args{out.string()};
        args.insert(args.end(), state.begin(), state.end());
        auto r = snapshot(args);
        EXPECT_EQ(r.status, 0) << r.err;
    }
    EXPECT_EQ(readText(defaults), saved);
    EXPECT_EQ(fs::last_write_time(defaults), written);
    // Listing the whole config tree catches any file the runs left beside the saved one.
    std::vector<std::string> settings;
    for (auto& entry : fs::recursive_directory_iterator(config))
        settings.push_back(fs::relative(entry.path(), config).string());
    EXPECT_EQ(settings, (std::vector<std::string>{"quillaby", "quillaby/defaults.json"}));
    EXPECT_FALSE(fs::exists(data)) << "no data folder is made";

    // With no config folder at all, a settings run must not create one.
    fs::remove_all(config);
    auto r = snapshot({out.string(), "settings"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(config)) << "no settings file is made";
}

TEST_F(SnapshotRun, ReplacesAnEarlierPictureAndIgnoresAFailedWrite) {
    // Text first, so a 1240 × 540 picture read back afterwards shows that the run replaced it.
    writeText(out, "an older file");
    auto r = snapshot({out.string(), "more"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(picture(out).size(), QSize(1240, 540));

    // The missing parent folder makes the write fail; the run still exits with 0 and does not
    // create the folder.
    const fs::path nowhere = dir / "missing" / "out.png";
    r = snapshot({nowhere.string(), "more"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

TEST_F(SnapshotRun, TheSettingsArrangeAndMoreStatesDrawTheirPages) {
    // The page area of the open notch over the 185 × 32 notch: 508 × 190 points from (56, 34).
    const QRect page(56 * 2, 34 * 2, 508 * 2, 190 * 2);
    std::map<std::string, QImage> pages;
    for (const char* state : {"home", "settings", "arrange", "more"}) {
        SCOPED_TRACE(state);
        fs::remove(out);
        auto r = snapshot({out.string(), state});
        ASSERT_EQ(r.status, 0) << r.err;
        QImage image = picture(out);
        ASSERT_EQ(image.size(), QSize(1240, 540));
        pages[state] = image.copy(page);
        // Texts and the selected segments are drawn in white on the black body.
        int bright = 0;
        // Counts pixels with a grey above 230; more than 500 means the page drew its white texts
        // and segments on the black body.
        for (int y = 0; y < pages[state].height(); ++y)
            for (int x = 0; x < pages[state].width(); ++x)
                bright += qGray(pages[state].pixel(x, y)) > 230;
        EXPECT_GT(bright, 500);
    }
    // Each unordered pair is checked once, by string order: six comparisons among the four states,
    // and two equal pages would mean a state drew another's page.
    for (const char* a : {"home", "settings", "arrange", "more"})
        for (const char* b : {"home", "settings", "arrange", "more"})
            if (std::string(a) < b) {
                EXPECT_NE(pages[a], pages[b]) << a << " and " << b;
            }
}
