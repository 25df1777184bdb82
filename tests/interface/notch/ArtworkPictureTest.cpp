#include "interface/notch/ArtworkPicture.h"
#include "interface/notch/ArtworkView.h"
#include "support/FakeServices.h"
#include "support/widgets/HostFixture.h"

#include <QBuffer>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

using namespace qui;

namespace {
std::string png(Qt::GlobalColor colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The colour of a picture, or "none".
std::string colourOf(const std::optional<QImage>& image) {
    return image ? image->pixelColor(0, 0).name().toStdString() : "none";
}

class ArtworkPictureTest : public HostTest {
protected:
    // The watcher's picture, decoded by the real decoder once `gate` opens, counting each decoding
    // and noting its thread; every picture it publishes is recorded.
    std::shared_ptr<ArtworkPicture> watchedPicture(std::shared_future<void> gate) {
        auto picture = ArtworkPicture::of(music, [this, gate](const std::string& bytes) {
            ++started;
            gate.wait();
            {
                std::lock_guard lock(mutex);
                threads.push_back(std::this_thread::get_id());
            }
            QImage image = ArtworkPicture::decode(bytes);
            ++decoded;
            return image;
        });
        watch = picture->picture.subscribe(
            [this](const std::optional<QImage>& p, const Transaction&) { shown.push_back(colourOf(p)); });
        return picture;
    }
    // Waits, without running the main queue, until `decodings` have ended and a result is waiting on
    // the queue, then runs it there.
    bool handedBack(int decodings) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((decoded < decodings || queue->pendingPosts() == 0) &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const bool arrived = decoded == decodings && queue->pendingPosts() > 0;
        queue->drain();
        return arrived;
    }
    bool decodedOnlyOffTheMainThread() {
        std::lock_guard lock(mutex);
        return !threads.empty() && std::none_of(threads.begin(), threads.end(), [](std::thread::id t) {
            return t == std::this_thread::get_id();
        });
    }

    std::shared_ptr<MusicWatcher> music =
        MusicWatcher::create(std::make_unique<FakeMute>(std::make_shared<FakeMuteState>()),
                             std::make_unique<FakeLauncher>(std::make_shared<std::vector<std::string>>()));
    std::atomic<int> started = 0;
    std::atomic<int> decoded = 0;
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    std::vector<std::string> shown;
    Subscription watch;
};
} // namespace

TEST_F(ArtworkPictureTest, EachNewArtworkIsDecodedOffTheMainThreadWhileTheLastPictureStays) {
    std::promise<void> open;
    auto picture = watchedPicture(open.get_future().share());
    music->artwork.set(Artwork(png(Qt::red)));
    ASSERT_TRUE(queue->waitUntil([&] { return started == 1; }));
    EXPECT_EQ(picture->picture(), std::nullopt) << "nothing to show until it is decoded";
    open.set_value();
    ASSERT_TRUE(queue->waitUntil([&] { return picture->picture().has_value(); }));
    EXPECT_TRUE(decodedOnlyOffTheMainThread());

    // Bytes that make no picture leave the red one; the next picture replaces it.
    music->artwork.set(Artwork("not a picture"));
    ASSERT_TRUE(handedBack(2));
    EXPECT_EQ(colourOf(picture->picture()), "#ff0000");
    music->artwork.set(Artwork(png(Qt::blue)));
    ASSERT_TRUE(queue->waitUntil([&] { return colourOf(picture->picture()) == "#0000ff"; }));
    // No artwork takes the picture away at once, without waiting for a decoding.
    music->artwork.set(std::nullopt);
    EXPECT_EQ(shown, (std::vector<std::string>{"#ff0000", "#0000ff", "none"}));
    EXPECT_EQ(decoded, 3);
}

TEST_F(ArtworkPictureTest, APictureDecodedAfterItsArtworkWentIsNotShown) {
    std::promise<void> open;
    auto picture = watchedPicture(open.get_future().share());
    music->artwork.set(Artwork(png(Qt::red)));
    ASSERT_TRUE(queue->waitUntil([&] { return started == 1; }));
    // The track changes while the red cover is still being decoded: first none, then blue.
    music->artwork.set(std::nullopt);
    music->artwork.set(Artwork(png(Qt::blue)));
    open.set_value();
    ASSERT_TRUE(queue->waitUntil([&] { return colourOf(picture->picture()) == "#0000ff"; }));
    EXPECT_EQ(shown, (std::vector<std::string>{"#0000ff"}));
}

TEST_F(ArtworkPictureTest, TheViewShowsTheNoteUntilThePictureArrivesAndTheSameBytesDrawNothingNew) {
    show([this] { return ArtworkView(ArtworkPicture::of(music)->picture(), 84, 14); });
    EXPECT_TRUE(firstInside("Symbol"));
    EXPECT_FALSE(firstInside("Image"));

    const std::string red = png(Qt::red);
    music->artwork.set(Artwork(red));
    ASSERT_TRUE(queue->waitUntil([&] { return bool(firstInside("Image")); }));
    EXPECT_FALSE(firstInside("Symbol"));
    EXPECT_FALSE(host->isDirty());

    // The player sends the same cover again (a new copy of the same bytes): nothing to build again.
    music->artwork.set(Artwork(red));
    EXPECT_FALSE(host->isDirty());

    music->artwork.set(std::nullopt);
    queue->drain();
    EXPECT_TRUE(firstInside("Symbol"));
    EXPECT_FALSE(firstInside("Image"));
}
