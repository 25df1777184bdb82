#pragma once
#include "Clip.h"
#include "core/FrontApplication.h"
#include "core/Pasteboard.h"
#include "core/Published.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The clipboard history: the last 30 texts, pictures and files copied anywhere on the desktop, newest
// first, kept in "clipboard.json" and the "clips" folder of the data folder. The shell's tick polls
// it every 0.5 s; the clipboard page shows it and puts entries back. Main thread only.
//
// The history file and the pictures are the user's alone (0600, the "clips" folder 0700). A history
// file that cannot be read or decoded (one bad entry spoils it all) leaves the history empty, and the
// first save moves it aside ("clipboard (unreadable).json") before it writes the new history; its
// pictures stay in the "clips" folder.
//
// Owned through std::shared_ptr (see create()): the delayed end of the "Copied" mark holds it weakly.
class ClipboardStore : public std::enable_shared_from_this<ClipboardStore> {
public:
    static constexpr std::size_t limit = 30;
    // Texts are kept to this many user-perceived characters.
    static constexpr std::size_t maxCharacters = 50'000;
    // How long an entry put back stays marked as just copied.
    static constexpr double copiedMark = 1.2;
    // Content marked with one of these types is never recorded.
    static const std::set<std::string> secretTypes;

    // The setting "clipboardHistory", read at every call as the settings page reads it: on when it
    // is absent, off for false and for anything that reads as false (0, "no", a list).
    static bool enabled();

    // A store that does not persist records no copies and reads, writes and deletes no file; entries
    // set from outside can still be put back, deleted and cleared. Whatever is on the pasteboard now
    // is never recorded.
    static std::shared_ptr<ClipboardStore> create(bool persist, std::shared_ptr<Pasteboard> pasteboard,
                                                  std::shared_ptr<FrontApplication> frontApp);
    ClipboardStore(const ClipboardStore&) = delete;
    ClipboardStore& operator=(const ClipboardStore&) = delete;

    Published<std::vector<Clip>> items;
    // The entry last put back on the pasteboard, for 1.2 s.
    Published<std::optional<Uuid>> justCopied;

    // Records the pasteboard's content as a new entry when it has changed since the last look.
    void poll();
    // Puts the entry back on the pasteboard, moves it to the top and marks it as just copied.
    void copy(const Clip& clip);
    // Removes the entry with this id, and its picture.
    void remove(const Clip& clip);
    // Removes every entry and their pictures.
    void clear();
    // The PNG data of an image entry; absent for other kinds and when its file cannot be read.
    std::optional<std::string> image(const Clip& clip) const;
    // Where an image entry's PNG file is; none for other kinds and for a name that would lead out of
    // the clips folder.
    std::optional<std::filesystem::path> imagePath(const Clip& clip) const;

    bool persists() const { return persist_; }

private:
    ClipboardStore(bool persist, std::shared_ptr<Pasteboard> pasteboard,
                   std::shared_ptr<FrontApplication> frontApp);
    void record();
    void add(Clip clip);
    void save();
    void removeFiles(const Clip& clip);
    const std::filesystem::path& folder() const;

    const bool persist_;
    std::shared_ptr<Pasteboard> pasteboard_;
    std::shared_ptr<FrontApplication> frontApp_;
    long lastChange_ = 0;
    mutable std::optional<std::filesystem::path> folder_;
};
