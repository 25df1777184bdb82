#pragma once
#include "core/MainQueue.h"
#include "core/Published.h"
#include "media/MusicWatcher.h"

#include <QImage>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The music watcher's artwork as a picture to draw. The watcher publishes the encoded bytes; they are
// decoded here, on a thread of their own (a cover can be megabytes), once for each new artwork the
// watcher publishes. Until the new picture is ready the last one stays, and so it does when the
// bytes make no image; no artwork clears it at once. A decoded picture is one published change, so
// the views that show it are built again once.
//
// One per watcher, made on first use and kept as long as the watcher lives; main thread only (the
// decoding itself runs on the worker).
class ArtworkPicture : public std::enable_shared_from_this<ArtworkPicture> {
public:
    // Makes the picture from the bytes; a null image when they are not one.
    using Decoder = std::function<QImage(const std::string& bytes)>;

    static std::shared_ptr<ArtworkPicture> of(const std::shared_ptr<MusicWatcher>& music);
    // The same, made with another decoder when the watcher has none yet: tests watch where and how
    // often decoding runs.
    static std::shared_ptr<ArtworkPicture> of(const std::shared_ptr<MusicWatcher>& music, Decoder decoder);
    // The decoder in use: any format Qt reads (JPEG, PNG, …).
    static QImage decode(const std::string& bytes);

    // Waits for the decoding under way; its result is dropped.
    ~ArtworkPicture();
    ArtworkPicture(const ArtworkPicture&) = delete;
    ArtworkPicture& operator=(const ArtworkPicture&) = delete;

    // The picture to draw; none without artwork, and before the first one has been decoded.
    Published<std::optional<QImage>> picture;

private:
    explicit ArtworkPicture(Decoder decoder);
    void follow(const std::optional<Artwork>& artwork);
    void arrived(std::uint64_t number, QImage image);

    Decoder decoder_;
    // Counts the artworks followed: only the result of the latest decoding is taken.
    std::uint64_t number_ = 0;
    Subscription watch_;
    QThreadPool worker_;
};
