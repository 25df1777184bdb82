#include "interface/apps/clipboard/ClipThumbnails.h"
#include "interface/apps/clipboard/ClipboardPanel.h"
#include "miniapps/clipboard/ClipboardFakes.h"
#include "support/TestSupport.h"
#include "support/widgets/PageFixture.h"

#include <atomic>
#include <future>
#include <mutex>
#include <thread>

using namespace qui;

namespace {
class ClipThumbnailsTest : public PageTest {
protected:
    // A picture entry whose PNG file of that size is in the clips folder.
    Clip picture(int width, int height) {
        Clip c = makeClip(Clip::Kind::image, "", "");
        c.imageFile = Clip::imageFileName(c.id);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        std::filesystem::create_directories(clipsFolder());
        EXPECT_TRUE(image.save(QString::fromStdString((clipsFolder() / c.imageFile).string()), "PNG"));
        return c;
    }
    std::filesystem::path clipsFolder() const { return data / "Quillaby/clips"; }
    void showPanel(std::vector<Clip> items) {
        clips->items.set(std::move(items));
        show([this] { return ClipboardPanel(clips, true, [](const Clip&) {}); });
    }
    // The thumbnails of the store, decoded by the real decoder on whatever thread asks, counting
    // each decoding and noting its thread.
    std::shared_ptr<ClipThumbnails> watchedThumbnails(std::shared_future<void> gate = {}) {
        return ClipThumbnails::of(clips, [this, gate](const std::filesystem::path& file, int side) {
            if (gate.valid()) gate.wait();
            {
                std::lock_guard lock(mutex);
                threads.push_back(std::this_thread::get_id());
            }
            QImage image = ClipThumbnails::decode(file, side);
            ++decoded;
            return image;
        });
    }
    bool decodedOnlyOffTheMainThread() {
        std::lock_guard lock(mutex);
        return std::none_of(threads.begin(), threads.end(),
                            [](std::thread::id t) { return t == std::this_thread::get_id(); });
    }

    testing_support::TempDir data;
    testing_support::ScopedVariable home{"XDG_DATA_HOME", data.path().string()};
    std::shared_ptr<ClipboardStore> clips = ClipboardStore::create(false, std::make_shared<FakePasteboard>(),
                                                                   std::make_shared<FakeFrontApplication>());
    std::atomic<int> decoded = 0;
    std::mutex mutex;
    std::vector<std::thread::id> threads;
};
} // namespace

TEST_F(ClipThumbnailsTest, APictureShowsItsIconUntilItsThumbnailIsDecodedOffTheMainThread) {
    // The decoding waits until the test has looked at the page without the picture.
    std::promise<void> open;
    auto thumbnails = watchedThumbnails(open.get_future().share());
    const Clip shot = picture(600, 400);
    showPanel({shot});
    // The page shows at once, with the row's icon in place of the picture.
    EXPECT_TRUE(find("photo"));
    EXPECT_FALSE(image());
    EXPECT_FALSE(host->isDirty());

    // The thumbnail's arrival builds the page again, with the picture.
    open.set_value();
    ASSERT_TRUE(queue->waitUntil([&] { return bool(image()); }));
    EXPECT_FALSE(find("photo"));
    EXPECT_EQ(decoded, 1);
    EXPECT_TRUE(decodedOnlyOffTheMainThread());
    // Decoded at the size the row draws (22 points at twice the point size), not at 600 by 400.
    ASSERT_TRUE(thumbnails->thumbnail(shot));
    EXPECT_EQ(thumbnails->thumbnail(shot)->size(), QSize(66, 44));
}

TEST_F(ClipThumbnailsTest, ThePageBuiltAgainOrOpenedAgainDecodesNothing) {
    watchedThumbnails();
    showPanel({picture(300, 300), picture(200, 100)});
    ASSERT_TRUE(queue->waitUntil([&] { return decoded == 2 && host->layout().findAll("photo").empty(); }));
    for (int i = 0; i < 3; ++i) {
        host->invalidate();
        queue->drain();
    }
    freshHost();
    showPanel(clips->items());
    EXPECT_TRUE(image());
    EXPECT_TRUE(host->layout().findAll("photo").empty());
    queue->advance(1);
    EXPECT_EQ(decoded, 2);
}

TEST_F(ClipThumbnailsTest, AnEntryThatLeavesTheHistoryTakesItsThumbnailAlong) {
    auto thumbnails = watchedThumbnails();
    const Clip kept = picture(40, 40), removed = picture(50, 50);
    showPanel({kept, removed});
    ASSERT_TRUE(queue->waitUntil([&] { return decoded == 2 && host->layout().findAll("photo").empty(); }));
    EXPECT_TRUE(thumbnails->holds(removed));
    clips->remove(removed);
    EXPECT_FALSE(thumbnails->holds(removed));
    EXPECT_TRUE(thumbnails->holds(kept));
    // Reordering the history keeps what is still in it.
    clips->copy(kept);
    EXPECT_TRUE(thumbnails->holds(kept));
    clips->clear();
    EXPECT_FALSE(thumbnails->holds(kept));
}

TEST_F(ClipThumbnailsTest, AThumbnailThatArrivesAfterItsEntryLeftIsNotKept) {
    std::promise<void> open;
    auto thumbnails = watchedThumbnails(open.get_future().share());
    const Clip shot = picture(80, 60);
    showPanel({shot});
    clips->remove(shot);
    open.set_value();
    ASSERT_TRUE(queue->waitUntil([&] { return decoded == 1; }));
    queue->drain();
    EXPECT_FALSE(thumbnails->holds(shot));
    // Copied again later, the same file is decoded anew.
    showPanel({shot});
    ASSERT_TRUE(queue->waitUntil([&] { return bool(image()); }));
    EXPECT_EQ(decoded, 2);
}

TEST_F(ClipThumbnailsTest, AFileThatIsNoPictureKeepsTheIconAndIsReadOnce) {
    watchedThumbnails();
    Clip broken = makeClip(Clip::Kind::image);
    broken.imageFile = Clip::imageFileName(broken.id);
    std::filesystem::create_directories(clipsFolder());
    std::ofstream(clipsFolder() / broken.imageFile) << "not a picture";
    Clip missing = makeClip(Clip::Kind::image);
    missing.imageFile = Clip::imageFileName(missing.id);
    showPanel({broken, missing});
    ASSERT_TRUE(queue->waitUntil([&] { return decoded == 2; }));
    for (int i = 0; i < 3; ++i) {
        host->invalidate();
        queue->drain();
    }
    EXPECT_EQ(host->layout().findAll("photo").size(), 2u);
    EXPECT_FALSE(image());
    EXPECT_EQ(decoded, 2);
}

TEST_F(ClipThumbnailsTest, PicturesAreScaledToFillTheSquareAndNeverUp) {
    struct Case {
        QSize picture, thumbnail;
        bool middleOnly; // a panorama keeps only its middle four squares
    } cases[] = {
        {{3840, 2160}, {78, 44}, false}, {{600, 400}, {66, 44}, false},  {{400, 600}, {44, 66}, false},
        {{30, 20}, {30, 20}, false},     {{8000, 100}, {176, 44}, true}, {{100, 8000}, {44, 176}, true},
    };
    auto isRed = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60; };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        // Thirds along the longer side: green, red, blue.
        QImage image(c.picture, QImage::Format_RGB32);
        const bool wide = c.picture.width() >= c.picture.height();
        const int length = wide ? c.picture.width() : c.picture.height();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int third = 3 * (wide ? x : y) / length;
                image.setPixel(x, y,
                               third == 0   ? qRgb(0, 255, 0)
                               : third == 1 ? qRgb(255, 0, 0)
                                            : qRgb(0, 0, 255));
            }
        const auto file = data / "picture.png";
        ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
        const QImage thumbnail = ClipThumbnails::decode(file, ClipThumbnails::side);
        EXPECT_EQ(thumbnail.size(), c.thumbnail);
        EXPECT_TRUE(isRed(thumbnail.pixel(thumbnail.width() / 2, thumbnail.height() / 2)));
        const QRgb first = thumbnail.pixel(0, 0),
                   last = thumbnail.pixel(thumbnail.width() - 1, thumbnail.height() - 1);
        EXPECT_EQ(isRed(first) && isRed(last), c.middleOnly);
    }
}
