#include "NoteStore.h"

#include "core/FileWriter.h"
#include "core/StoreFile.h"
#include "core/UnicodeText.h"
#include "miniapps/NotchFolder.h"

namespace fs = std::filesystem;

// One scheduled save: the text and the file as they were when it was scheduled, not the store.
struct NoteStore::Save {
    fs::path file;
    std::string text;
    Cancellable timer;
    bool done = false;

    void run() {
        if (done) return;
        done = true;
        timer.cancel();
        FileWriter::shared().write(file, std::move(text));
    }
};

namespace {
std::optional<fs::path> noteFile(bool persist) {
    if (!persist) return std::nullopt;
    return notchFolder() / "note.txt";
}
} // namespace

NoteStore::NoteStore(bool persist) : file(noteFile(persist)) {
    if (!file) return;
    // A note that is not UTF-8 is moved aside, as "note (not UTF-8).txt", by the first save.
    auto note = store_file::load(
        *file,
        [](std::string bytes) {
            return unicode::isValidUtf8(bytes) ? std::optional(std::move(bytes)) : std::nullopt;
        },
        "not UTF-8");
    // Written back with the same text 0.6 s later, as every assignment is.
    if (note) setText(std::move(*note));
}

NoteStore::~NoteStore() {
    flush();
}

void NoteStore::setText(std::string text) {
    if (text != text_()) text_.force(std::move(text));
    scheduleSave();
}

void NoteStore::flush() {
    if (pending_) pending_->run();
    pending_.reset();
}

void NoteStore::scheduleSave() {
    if (!file) return;
    if (pending_) pending_->timer.cancel();
    auto save = std::make_shared<Save>();
    save->file = *file;
    save->text = text_();
    save->timer = MainQueue::shared().after(saveDelay, [save] { save->run(); });
    pending_ = std::move(save);
}
