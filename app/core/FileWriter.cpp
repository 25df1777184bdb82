#include "FileWriter.h"

#include "Files.h"

#include <algorithm>
#include <cstdio>

FileWriter::~FileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void FileWriter::write(std::filesystem::path destination, std::string bytes, unsigned mode) {
    enqueue({std::move(destination), nullptr, std::move(bytes), mode});
}

void FileWriter::write(std::filesystem::path destination, std::function<std::string()> produce,
                       unsigned mode) {
    enqueue({std::move(destination), std::move(produce), std::nullopt, mode});
}

void FileWriter::enqueue(Job job) {
    {
        std::lock_guard lock(mutex_);
        std::erase_if(failed_, [&](const Job& old) { return old.destination == job.destination; });
        retryFailed();
        auto waiting = std::find_if(jobs_.begin(), jobs_.end(),
                                    [&](const Job& j) { return j.destination == job.destination; });
        if (waiting != jobs_.end())
            *waiting = std::move(job);
        else
            jobs_.push_back(std::move(job));
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
}

void FileWriter::retryFailed() {
    for (auto& job : failed_) {
        const bool waiting = std::any_of(jobs_.begin(), jobs_.end(),
                                         [&](const Job& j) { return j.destination == job.destination; });
        if (!waiting) jobs_.push_back(std::move(job));
    }
    failed_.clear();
}

void FileWriter::keepAsideBeforeReplacing(const std::filesystem::path& destination, std::string label) {
    std::lock_guard lock(mutex_);
    keepAside_.insert_or_assign(destination, std::move(label));
}

void FileWriter::forgetKeepingAside(const std::filesystem::path& destination) {
    std::lock_guard lock(mutex_);
    keepAside_.erase(destination);
}

void FileWriter::flush() {
    std::unique_lock lock(mutex_);
    const auto done = [this] { return jobs_.empty() && !busy_; };
    idle_.wait(lock, done);
    if (failed_.empty()) return;
    retryFailed();
    lock.unlock();
    wake_.notify_one();
    lock.lock();
    idle_.wait(lock, done);
}

bool FileWriter::idle() const {
    std::lock_guard lock(mutex_);
    return jobs_.empty() && !busy_;
}

FileWriter& FileWriter::shared() {
    static FileWriter writer;
    return writer;
}

void FileWriter::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return; // stopping, and nothing left to write
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        std::optional<std::string> label;
        if (auto kept = keepAside_.find(job.destination); kept != keepAside_.end()) label = kept->second;
        lock.unlock();

        std::string bytes = job.bytes ? std::move(*job.bytes) : job.produce();
        job.bytes.reset();
        std::optional<std::filesystem::path> aside;
        if (label) aside = files::keepAside(job.destination, *label);
        if (aside && !aside->empty())
            std::fprintf(stderr, "quillaby: %s could not be read; it is kept as \"%s\" beside it\n",
                         job.destination.c_str(), aside->filename().c_str());
        // When the file there could not be moved aside it is not replaced either.
        const bool written = (!label || aside) && files::replaceAtomically(job.destination, bytes, job.mode);
        if (!written && !job.produce) job.bytes = std::move(bytes);

        lock.lock();
        busy_ = false;
        if (aside) {
            auto kept = keepAside_.find(job.destination);
            if (kept != keepAside_.end() && kept->second == *label) keepAside_.erase(kept);
        }
        const bool newer = std::any_of(jobs_.begin(), jobs_.end(),
                                       [&](const Job& j) { return j.destination == job.destination; });
        if (!written && !newer) failed_.push_back(std::move(job));
        if (jobs_.empty()) idle_.notify_all();
    }
}
