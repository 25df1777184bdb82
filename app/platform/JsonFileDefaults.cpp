/*
 * Keeps the defaults in memory under mutex_ and persists them through writer_ as indented JSON.
 * set and remove update the map, schedule a write and then notify observers. serialize records
 * lastWritten_, so reload can skip the echoes of its own writes and report only the keys that were
 * added, changed or removed. Outside edits reach reload only after watch has been called with a Qt
 * application running.
 */
#include "JsonFileDefaults.h"

#include "core/DefaultsFile.h"
#include "core/Files.h"
#include "core/StoreFile.h"
#include "core/ValueJson.h"

#include <QFileSystemWatcher>
#include <QString>

namespace fs = std::filesystem;

JsonFileDefaults::JsonFileDefaults(fs::path file) : file_(std::move(file)) {
    // Leftovers of interrupted writes go before the file is read.
    files::removeStaleSiblings(file_);
    auto contents = defaults_file::read(file_);
    values_ = std::move(contents.values);
    // An unreadable file starts with no values and is moved aside at the first write instead of
    // being overwritten.
    if (contents.unreadable) writer_.keepAsideBeforeReplacing(file_, store_file::unreadable);
}

JsonFileDefaults::~JsonFileDefaults() {
    // Pending changes reach disk before the members are destroyed.
    writer_.flush();
}

fs::path JsonFileDefaults::defaultFile() {
    return defaults_file::standardPath();
}

std::optional<Value> JsonFileDefaults::object(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void JsonFileDefaults::set(const std::string& key, Value value) {
    {
        std::lock_guard lock(mutex_);
        values_.insert_or_assign(key, std::move(value));
    }
    // Observers are told outside the lock, so they can call object() without deadlocking on the
    // non-recursive mutex.
    scheduleWrite();
    changed(key);
}

void JsonFileDefaults::remove(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        // Removing an absent key writes nothing and notifies no one.
        if (!values_.erase(key)) return;
    }
    scheduleWrite();
    changed(key);
}

void JsonFileDefaults::flush() {
    writer_.flush();
}

void JsonFileDefaults::scheduleWrite() {
    writer_.write(file_, [this] { return serialize(); });
}

std::string JsonFileDefaults::serialize() {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        nlohmann::json json = nlohmann::json::object();
        for (auto& [k, v] : values_)
            json[k] = toJson(v);
        text = json.dump(2) + "\n";
        lastWritten_ = text;
    }
    std::error_code ec;
    // The folder is recreated in case it was deleted since start-up.
    fs::create_directories(file_.parent_path(), ec);
    return text;
}

void JsonFileDefaults::watch() {
    watcher_ = std::make_unique<QFileSystemWatcher>();
    std::error_code ec;
    fs::create_directories(file_.parent_path(), ec);
    watcher_->addPath(QString::fromStdString(file_.parent_path().string()));
    if (fs::exists(file_)) watcher_->addPath(QString::fromStdString(file_.string()));
    auto onChange = [this] {
        // A file created or replaced since the last event is watched again; the directory watch is
        // what notices its creation.
        if (fs::exists(file_) && !watcher_->files().contains(QString::fromStdString(file_.string())))
            watcher_->addPath(QString::fromStdString(file_.string()));
        reload();
    };
    QObject::connect(watcher_.get(), &QFileSystemWatcher::fileChanged, onChange);
    QObject::connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, onChange);
}

void JsonFileDefaults::reload() {
    {
        std::lock_guard lock(mutex_);
        if (!writer_.idle()) return; // our own write is on its way
        auto text = files::read(file_);
        // Text identical to what we last wrote is our own write, not an outside edit.
        if (text && text == lastWritten_) return;
    }
    std::error_code error;
    if (fs::symlink_status(file_, error).type() == fs::file_type::not_found)
        return; // rewritten at the next change
    auto contents = defaults_file::read(file_);
    if (contents.unreadable) {
        // A typo or a file cut short changes no setting; the next write keeps the file aside.
        writer_.keepAsideBeforeReplacing(file_, store_file::unreadable);
        return;
    }
    // A file that parses again is no longer set aside.
    writer_.forgetKeepingAside(file_);
    auto& fresh = contents.values;
    std::vector<std::string> keys;
    {
        std::lock_guard lock(mutex_);
        // For example, old {a:1, b:2} and file {a:1, c:3} report c as changed and then b as
        // removed.
        for (auto& [k, v] : fresh) {
            auto it = values_.find(k);
            if (it == values_.end() || !(it->second == v)) keys.push_back(k);
        }
        for (auto& [k, v] : values_)
            if (!fresh.count(k)) keys.push_back(k);
        values_ = std::move(fresh);
    }
    // Observers are called after the lock is released, as in set.
    for (auto& k : keys)
        changed(k);
}
