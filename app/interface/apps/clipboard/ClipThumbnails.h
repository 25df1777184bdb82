#pragma once
#include "core/MainQueue.h"
#include "core/Published.h"
#include "miniapps/clipboard/ClipboardStore.h"

#include <QImage>
#include <QThreadPool>
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// The small pictures that the clipboard page shows for the history's picture entries. A picture is
// decoded once per file, on a thread of its own (never the main thread) and at the size its row
// draws, then kept until its entry leaves the history, so that a page that is built again (every
// second while the countdown runs) decodes nothing; a screenshot of a 4K screen keeps a few dozen
// kilobytes instead of its 33 MB. Each thumbnail that arrives is a published change, so the page is
// built again once to show it.
//
// One per store, made on first use and kept as long as the store lives; main thread only (the
// decoding itself runs on the worker).
class ClipThumbnails : public std::enable_shared_from_this<ClipThumbnails> {
public:
    // Decodes the picture in `file` so that it fills a square of `side` pixels; a null image when the
    // file is missing or not a picture.
    using Decoder = std::function<QImage(const std::filesystem::path& file, int side)>;
    // The row's 22-point square, drawn at twice the point size.
    static constexpr int side = 44;

    // The thumbnails of `clips`' picture entries.
    static std::shared_ptr<ClipThumbnails> of(const std::shared_ptr<ClipboardStore>& clips);
    // The same, made with another decoder when the store has none yet: tests watch where and how
    // often decoding runs.
    static std::shared_ptr<ClipThumbnails> of(const std::shared_ptr<ClipboardStore>& clips, Decoder decoder);
    // The decoder in use: the picture scaled while it is read, keeping no more than a long strip's
    // middle four squares.
    static QImage decode(const std::filesystem::path& file, int side);

    // Waits for the decoding under way; what is still waiting is dropped.
    ~ClipThumbnails();
    ClipThumbnails(const ClipThumbnails&) = delete;
    ClipThumbnails& operator=(const ClipThumbnails&) = delete;

    // The thumbnail of a picture entry once it is decoded (a null image when its file cannot be
    // decoded); none until then, and the first ask starts the decoding. None for other entries.
    std::optional<QImage> thumbnail(const Clip& clip);
    // Whether a thumbnail, decoded or on its way, is held for the entry's file.
    bool holds(const Clip& clip) const;

private:
    struct Entry {
        std::optional<QImage> image;
        std::shared_ptr<std::atomic<bool>> dropped = std::make_shared<std::atomic<bool>>(false);
    };
    ClipThumbnails(const std::shared_ptr<ClipboardStore>& clips, Decoder decoder);
    void keepOnly(const std::vector<Clip>& items);
    void arrived(const std::string& file, const std::shared_ptr<std::atomic<bool>>& token, QImage image);

    std::weak_ptr<ClipboardStore> clips_;
    Decoder decoder_;
    std::map<std::string, Entry> entries_; // by the entry's file name in the clips folder
    Published<int> arrivals_;              // a change rebuilds the views that show the thumbnails
    Subscription watch_;
    QThreadPool worker_;
};
