#include "NoteStore.h"

#include "core/FileWriter.h"
#include "core/Files.h"
#include "core/UnicodeText.h"
#include "miniapps/NotchFolder.h"

#include <system_error>

namespace fs = std::filesystem;

// One scheduled save: the text and the file as they were when it was scheduled, not the store.
struct NoteStore::Save {
    fs::path file;
    std::string text;
    bool keepAside = false;
    Cancellable timer;
    bool done = false;

    void run() {
        if (done) return;
        done = true;
        timer.cancel();
        if (keepAside) moveAside(file);
        FileWriter::shared().write(file, std::move(text));
    }

    // Renames an unreadable note to "note (not UTF-8).txt", or " 2", " 3"… when that is taken.
    static void moveAside(const fs::path& file) {
        std::error_code error;
        if (!fs::exists(file, error)) return;
        for (int n = 1; n < 1000; ++n) {
            std::string name = file.stem().string() + " (not UTF-8)" +
                               (n > 1 ? " " + std::to_string(n) : "") + file.extension().string();
            fs::path aside = file.parent_path() / name;
            if (fs::exists(aside, error)) continue;
            fs::rename(file, aside, error);
            return;
        }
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
    auto bytes = files::read(*file);
    if (!bytes) return;
    if (!unicode::isValidUtf8(*bytes)) {
        keepAside_ = true;
        return;
    }
    // Written back with the same text 0.6 s later, as every assignment is.
    setText(std::move(*bytes));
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
    // A note that is not UTF-8 is moved aside by whichever save runs first.
    bool keepAside = keepAside_;
    keepAside_ = false;
    if (pending_) {
        pending_->timer.cancel();
        keepAside = keepAside || (!pending_->done && pending_->keepAside);
    }
    auto save = std::make_shared<Save>();
    save->file = *file;
    save->text = text_();
    save->keepAside = keepAside;
    save->timer = MainQueue::shared().after(saveDelay, [save] { save->run(); });
    pending_ = std::move(save);
}
