/*
 * Turns pasteboard changes into a newest-first history kept in clipboard.json, with pictures as
 * owner-only PNG files in the clips folder. poll() compares the change count with lastChange_ and,
 * when persisting and enabled, record() builds a Clip for add(), which drops a duplicate, trims to
 * the limit and saves. copy() writes an entry back and retakes the change count so the next poll
 * does not record it again.
 */
#include "ClipboardStore.h"

#include "PasswordManagers.h"
#include "core/FileWriter.h"
#include "core/Files.h"
#include "core/MainQueue.h"
#include "core/Settings.h"
#include "core/StoreFile.h"
#include "core/UnicodeText.h"
#include "miniapps/NotchFolder.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {
// What was copied is private: the history and its pictures are readable by the user only.
constexpr unsigned privateFolder = 0700;
} // namespace

const std::set<std::string> ClipboardStore::secretTypes = pasteboardSecretTypes();

bool ClipboardStore::enabled() {
    // The settings page's reading, so that what it shows is what happens: a hand-edited 0 or "no"
    // shows "Off" and records nothing.
    return settings::flag(settings::clipboardHistory);
}

std::shared_ptr<ClipboardStore> ClipboardStore::create(bool persist, std::shared_ptr<Pasteboard> pasteboard,
                                                       std::shared_ptr<FrontApplication> frontApp) {
    return std::shared_ptr<ClipboardStore>(
        new ClipboardStore(persist, std::move(pasteboard), std::move(frontApp)));
}

ClipboardStore::ClipboardStore(bool persist, std::shared_ptr<Pasteboard> pasteboard,
                               std::shared_ptr<FrontApplication> frontApp)
    : persist_(persist), pasteboard_(std::move(pasteboard)), frontApp_(std::move(frontApp)) {
    // The first poll sees no change, so content already on the pasteboard at start is never
    // recorded.
    lastChange_ = pasteboard_->changeCount();
    if (!persist_) return;
    if (auto clips = store_file::load(notchFolder() / "clipboard.json",
                                      [](const std::string& json) { return decodeClips(json); }))
        items.set(std::move(*clips));
}

void ClipboardStore::poll() {
    const long count = pasteboard_->changeCount();
    if (count == lastChange_) return;
    // The count moves even when nothing is recorded, so a copy made while the history is off is
    // not picked up once it turns on.
    lastChange_ = count;
    if (!persist_ || !enabled()) return;
    record();
}

void ClipboardStore::record() {
    const auto types = pasteboard_->types();
    // A copy marked with a secret type, or made while a password manager is in front, is dropped
    // before its content is read.
    if (std::any_of(types.begin(), types.end(), [](const auto& t) { return secretTypes.count(t) > 0; }))
        return;
    const auto front = frontApp_->front();
    if (front && isPasswordManager(front->id)) return;
    Clip clip;
    clip.app = front ? front->name : "";
    clip.date = Date::fromUnix(MainQueue::shared().wallClock());

    // Files are checked before text and text before a picture, so content offering several kinds
    // is recorded as the first found.
    if (const auto paths = pasteboard_->filePaths(); !paths.empty()) {
        clip.kind = Clip::Kind::files;
        for (std::size_t i = 0; i < paths.size(); ++i)
            clip.text += (i ? "\n" : "") + paths[i];
        add(std::move(clip));
        return;
    }
    // Blank text is skipped; 60,000 characters would be cut to the first 50,000.
    if (const auto text = pasteboard_->string(); text && !unicode::trimmed(*text).empty()) {
        clip.kind = Clip::Kind::text;
        clip.text = unicode::firstCharacters(*text, maxCharacters);
        add(std::move(clip));
        return;
    }
    const auto picture = pasteboard_->picture();
    // A picture at or over the size limit, or without PNG data, is not recorded.
    if (!picture || picture->bytes >= pasteboardPictureLimit || !picture->png) return;
    clip.kind = Clip::Kind::image;
    clip.imageFile = Clip::imageFileName(clip.id);
    files::createFolder(folder(), privateFolder);
    // A failed write drops the copy rather than keep an image entry with no file.
    if (!files::writeFile(folder() / clip.imageFile, *picture->png, FileWriter::ownerOnly)) return;
    add(std::move(clip));
}

void ClipboardStore::add(Clip clip) {
    auto list = items();
    // Pictures are never merged; a text or files entry equal to an older one of its kind replaces
    // it, so copying "a" twice leaves one "a", at the top.
    if (clip.kind != Clip::Kind::image) {
        auto same = std::find_if(list.begin(), list.end(), [&](const Clip& c) {
            if (c.kind != clip.kind) return false;
            // File names that are not UTF-8 are the same only byte for byte.
            if (!unicode::isValidUtf8(c.text) || !unicode::isValidUtf8(clip.text)) return c.text == clip.text;
            return unicode::canonicallyEqual(c.text, clip.text);
        });
        if (same != list.end()) list.erase(same);
    }
    list.insert(list.begin(), std::move(clip));
    // At 30 entries a new one makes 31 and the oldest goes, its picture deleted when persisting.
    while (list.size() > limit) {
        if (persist_) removeFiles(list.back());
        list.pop_back();
    }
    items.set(std::move(list));
    save();
}

void ClipboardStore::save() {
    if (!persist_) return;
    // Every copy anywhere on the desktop saves the history: the writer's thread waits on the disk,
    // not the notch.
    FileWriter::shared().write(notchFolder() / "clipboard.json", encodeClips(items()), FileWriter::ownerOnly);
}

void ClipboardStore::copy(const Clip& clip) {
    pasteboard_->clearContents();
    switch (clip.kind) {
    case Clip::Kind::text:
        pasteboard_->writeString(clip.text);
        break;
    case Clip::Kind::image:
        if (auto png = image(clip)) pasteboard_->writePicture(*png);
        break;
    case Clip::Kind::files:
        pasteboard_->writeFiles(clip.paths());
        break;
    }
    lastChange_ = pasteboard_->changeCount();

    auto list = items();
    auto it = std::find_if(list.begin(), list.end(), [&](const Clip& c) { return c.id == clip.id; });
    if (it != list.end() && it != list.begin()) {
        Clip moved = *it;
        list.erase(it);
        list.insert(list.begin(), std::move(moved));
        items.set(std::move(list));
        save();
    }
    justCopied.set(clip.id);
    std::weak_ptr<ClipboardStore> weak = weak_from_this();
    const Uuid id = clip.id;
    // The mark clears only if it still names this entry, so a later copy keeps its full 1.2 s; the
    // weak pointer lets the store end first.
    MainQueue::shared().after(copiedMark, [weak, id] {
        auto self = weak.lock();
        if (self && self->justCopied() == id) self->justCopied.set(std::nullopt);
    });
}

void ClipboardStore::remove(const Clip& clip) {
    auto list = items();
    std::erase_if(list, [&](const Clip& c) { return c.id == clip.id; });
    items.set(std::move(list));
    if (persist_) removeFiles(clip);
    save();
}

void ClipboardStore::clear() {
    if (persist_)
        for (const auto& c : items())
            removeFiles(c);
    items.set({});
    save();
}

std::optional<std::string> ClipboardStore::image(const Clip& clip) const {
    const auto path = imagePath(clip);
    return path ? files::read(*path) : std::nullopt;
}

void ClipboardStore::removeFiles(const Clip& clip) {
    if (auto path = imagePath(clip)) {
        std::error_code ignored;
        fs::remove(*path, ignored);
    }
}

std::optional<fs::path> ClipboardStore::imagePath(const Clip& clip) const {
    // The name comes from a file the user can edit: only a plain name inside the clips folder is
    // ever read or deleted, never a path that leads elsewhere.
    const auto& name = clip.imageFile;
    // For example "ab.png" gives clips/ab.png, while "../x", "a/b", "." or a name holding a NUL
    // gives nothing.
    if (clip.kind != Clip::Kind::image || name.empty() || name == "." || name == ".." ||
        name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return std::nullopt;
    return folder() / name;
}

const fs::path& ClipboardStore::folder() const {
    // The path is built and the folder created on first use, with owner-only permissions.
    if (!folder_) {
        folder_ = notchFolder() / "clips";
        files::createFolder(*folder_, privateFolder);
    }
    return *folder_;
}
