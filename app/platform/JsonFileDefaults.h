#pragma once
#include "core/Defaults.h"

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <thread>

class QFileSystemWatcher;

// The user defaults as one JSON object in a file, rewritten atomically after every change by a
// background writer (the main thread never waits on the disk). Edits made to the file from outside
// are read back and reported to observers when a Qt event loop runs.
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
    void writerLoop();

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
    std::string lastWritten_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool dirty_ = false;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread writer_;
    std::unique_ptr<QFileSystemWatcher> watcher_;
};
