#pragma once
#include "core/MainQueue.h"
#include "core/Published.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

// The quick note: one free text kept across launches without an explicit save.
//
// Main thread only. With `persist`, "note.txt" in the data folder is read at creation (strict UTF-8)
// and the whole note is written back 0.6 s after the last change, atomically, as UTF-8 with nothing
// added, by the file writer's thread: a burst of typing is written once, after it ends. A save that
// is still waiting is written at once by flush(), which the application calls when it quits, and
// when the store goes. A note that cannot be read starts empty and nothing is scheduled; a file that
// is there but is not UTF-8 is first moved aside, beside it, when the first save replaces it, so it is
// never lost. A note that cannot be written stays in memory and the next change tries again.
// Without `persist` nothing is read or written.
class NoteStore {
public:
    static constexpr double saveDelay = 0.6;

    explicit NoteStore(bool persist);
    ~NoteStore();
    NoteStore(const NoteStore&) = delete;
    NoteStore& operator=(const NoteStore&) = delete;

    // The note; every change publishes.
    const std::string& text() const { return text_(); }
    // Stores the text (published when it differs) and schedules a save, also when it is the same.
    // The editor and the snapshot mode set it.
    void setText(std::string text);
    // Writes the waiting save now, if there is one, and hands it to the file writer.
    void flush();

    // "note.txt" in the data folder; none when the store does not persist.
    const std::optional<std::filesystem::path> file;

private:
    struct Save;
    void scheduleSave();

    Published<std::string> text_;
    std::shared_ptr<Save> pending_;
};
