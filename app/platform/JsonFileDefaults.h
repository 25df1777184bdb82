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

    static std::filesystem::path defaultFile(); // $XDG_CONFIG_HOME/quillaby/defaults.json

private:
    std::map<std::string, Value> load() const;
    void reload();
    void scheduleWrite();
    // The JSON text of every value, on the writer's thread.
    std::string serialize();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
    std::string lastWritten_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    // Last, so that it finishes its writes while the values are still there.
    FileWriter writer_;
};
