#include "ArtworkPicture.h"

#include "core/OnePerOwner.h"

namespace {
// The pictures of every watcher whose artwork has been drawn. Each is owned by its watch on the
// watcher's artwork, so it goes with the watcher.
OnePerOwner<MusicWatcher, ArtworkPicture>& registry() {
    static OnePerOwner<MusicWatcher, ArtworkPicture> pictures;
    return pictures;
}
} // namespace

std::shared_ptr<ArtworkPicture> ArtworkPicture::of(const std::shared_ptr<MusicWatcher>& music) {
    return of(music, decode);
}

std::shared_ptr<ArtworkPicture> ArtworkPicture::of(const std::shared_ptr<MusicWatcher>& music,
                                                   Decoder decoder) {
    if (auto picture = registry().find(music.get())) return picture;
    std::shared_ptr<ArtworkPicture> picture(new ArtworkPicture(std::move(decoder)));
    // The watch holds the picture and the watcher holds the watch: both end together.
    picture->watch_ = music->artwork.subscribe(
        [picture](const std::optional<Artwork>& artwork, const Transaction&) { picture->follow(artwork); });
    registry().keep(music.get(), picture);
    picture->follow(music->artwork());
    return picture;
}

QImage ArtworkPicture::decode(const std::string& bytes) {
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), qsizetype(bytes.size()));
}

ArtworkPicture::ArtworkPicture(Decoder decoder) : decoder_(std::move(decoder)) {
    // One picture at a time: a newer artwork drops the one still waiting.
    worker_.setMaxThreadCount(1);
    worker_.setObjectName("music.artwork");
}

ArtworkPicture::~ArtworkPicture() {
    worker_.clear();
    worker_.waitForDone();
}

void ArtworkPicture::follow(const std::optional<Artwork>& artwork) {
    const std::uint64_t number = ++number_;
    worker_.clear();
    if (!artwork) {
        picture.set(std::nullopt);
        return;
    }
    // The queue the main thread runs now: results go back to it even when the test or application
    // installs another later, and nowhere once it is gone.
    worker_.start([poster = MainQueue::shared().poster(), weak = weak_from_this(), decode = decoder_,
                   artwork = *artwork, number] {
        QImage image = decode(artwork.bytes());
        poster.post([weak, number, image = std::move(image)] {
            if (auto self = weak.lock()) self->arrived(number, image);
        });
    });
}

void ArtworkPicture::arrived(std::uint64_t number, QImage image) {
    // A newer artwork, or none, has come meanwhile; bytes that are no image leave the last picture.
    if (number != number_ || image.isNull()) return;
    picture.set(std::move(image));
}
