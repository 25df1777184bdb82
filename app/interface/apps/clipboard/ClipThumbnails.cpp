#include "ClipThumbnails.h"

#include "core/OnePerOwner.h"

#include <QImageReader>
#include <algorithm>
#include <cmath>
#include <set>

namespace {
// The thumbnails of every store that has shown its page. Each is owned by its watch on the store's
// entries, so it goes with the store.
OnePerOwner<ClipboardStore, ClipThumbnails>& registry() {
    static OnePerOwner<ClipboardStore, ClipThumbnails> thumbnails;
    return thumbnails;
}
} // namespace

std::shared_ptr<ClipThumbnails> ClipThumbnails::of(const std::shared_ptr<ClipboardStore>& clips) {
    return of(clips, decode);
}

std::shared_ptr<ClipThumbnails> ClipThumbnails::of(const std::shared_ptr<ClipboardStore>& clips,
                                                   Decoder decoder) {
    if (auto thumbnails = registry().find(clips.get())) return thumbnails;
    std::shared_ptr<ClipThumbnails> thumbnails(new ClipThumbnails(clips, std::move(decoder)));
    // The watch holds the thumbnails and the store holds the watch: both end together.
    thumbnails->watch_ = clips->items.subscribe(
        [thumbnails](const std::vector<Clip>& items, const Transaction&) { thumbnails->keepOnly(items); });
    registry().keep(clips.get(), thumbnails);
    return thumbnails;
}

ClipThumbnails::ClipThumbnails(const std::shared_ptr<ClipboardStore>& clips, Decoder decoder)
    : clips_(clips), decoder_(std::move(decoder)) {
    // One picture at a time: a full-size screenshot is in memory only while it is being scaled.
    worker_.setMaxThreadCount(1);
    worker_.setObjectName("clip.thumbnails");
}

ClipThumbnails::~ClipThumbnails() {
    for (auto& [file, entry] : entries_)
        *entry.dropped = true;
    worker_.clear();
    worker_.waitForDone();
}

QImage ClipThumbnails::decode(const std::filesystem::path& file, int side) {
    QImageReader reader(QString::fromStdString(file.string()));
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty()) {
        // Scaled to fill the square as the row draws it, never up.
        const double scale = std::min(1.0, double(side) / std::min(full.width(), full.height()));
        const QSize scaled(std::max(1, int(std::lround(full.width() * scale))),
                           std::max(1, int(std::lround(full.height() * scale))));
        reader.setScaledSize(scaled);
        // The row shows the middle square; a panorama keeps a little more than that, not its length.
        const QSize kept(std::min(scaled.width(), 4 * side), std::min(scaled.height(), 4 * side));
        if (kept != scaled)
            reader.setScaledClipRect(QRect(
                QPoint((scaled.width() - kept.width()) / 2, (scaled.height() - kept.height()) / 2), kept));
    }
    return reader.read();
}

std::optional<QImage> ClipThumbnails::thumbnail(const Clip& clip) {
    if (clip.kind != Clip::Kind::image) return std::nullopt;
    if (auto it = entries_.find(clip.imageFile); it != entries_.end()) return it->second.image;
    auto clips = clips_.lock();
    const auto file = clips ? clips->imagePath(clip) : std::nullopt;
    Entry& entry = entries_[clip.imageFile];
    if (!file) {
        entry.image = QImage();
        return entry.image;
    }
    // The queue the main thread runs now: results go back to it even when the test or application
    // installs another later, and nowhere once it is gone.
    worker_.start([poster = MainQueue::shared().poster(), weak = weak_from_this(), decode = decoder_,
                   name = clip.imageFile, path = *file, token = entry.dropped] {
        if (*token) return;
        QImage image = decode(path, side);
        poster.post([weak, name, token, image = std::move(image)] {
            if (auto self = weak.lock()) self->arrived(name, token, image);
        });
    });
    return std::nullopt;
}

bool ClipThumbnails::holds(const Clip& clip) const {
    return entries_.count(clip.imageFile) > 0;
}

void ClipThumbnails::keepOnly(const std::vector<Clip>& items) {
    std::set<std::string> kept;
    for (const Clip& c : items)
        if (c.kind == Clip::Kind::image) kept.insert(c.imageFile);
    std::erase_if(entries_, [&](auto& entry) {
        if (kept.count(entry.first)) return false;
        *entry.second.dropped = true;
        return true;
    });
}

void ClipThumbnails::arrived(const std::string& file, const std::shared_ptr<std::atomic<bool>>& token,
                             QImage image) {
    // A thumbnail whose entry left the history meanwhile (or came back as a new decoding) is not kept.
    auto it = entries_.find(file);
    if (it == entries_.end() || it->second.dropped != token) return;
    it->second.image = std::move(image);
    arrivals_.set(arrivals_() + 1);
}
