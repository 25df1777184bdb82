#pragma once
#include "core/Defaults.h"
#include "core/FileWriter.h"

#include <filesystem>
#include <memory>
#include <mutex>

class QFileSystemWatcher;

// The user defaults as one JSON object in a file, rewritten atomically after every change by its own
// file writer (the main thread never waits on the disk; a burst of changes is written once). Edits made to
// the file from outside are read back and reported to observers when a Qt event loop runs.
//
// A file that can't be read or doesn't parse (a stray comma typed into it, a file cut short, a byte
// that is not UTF-8, a top level that is not an object) gives no settings at start-up and changes
// none later; the next write first moves it aside as "defaults (unreadable).json" (FileWriter), so
// the user can mend it. Stale temporary files of writes killed half-way are removed at start.
class JsonFileDefaults : public Defaults {
public:
    explicit JsonFileDefaults(std::filesystem::path file);
    ~JsonFileDefaults() override;

    std::optional<Value> object(const std::string& key) const override;
    void set(const std::string& key, Value value) override;
    void remove(const std::string& key) override;

    // Waits until every change so far is on disk.
    void flush();
    // Starts watching the file for outside edits (needs a Qt application).
    void watch();
    // Reads the file again, as an outside edit makes it do, and reports the keys whose values
    // changed; a file that can't be read or doesn't parse changes nothing.
    void reload();

    static std::filesystem::path defaultFile(); // $XDG_CONFIG_HOME/quillaby/defaults.json

private:
    void scheduleWrite();
    // The JSON text of every value, on the writer's thread.
    std::string serialize();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
    std::optional<std::string> lastWritten_; // none before the first write
    std::unique_ptr<QFileSystemWatcher> watcher_;
    // Last, so that it finishes its writes while the values are still there.
    FileWriter writer_;
};
