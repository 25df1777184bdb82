#include "FileWriter.h"

#include "Files.h"

#include <algorithm>

FileWriter::~FileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void FileWriter::write(std::filesystem::path destination, std::string bytes) {
    write(std::move(destination), [bytes = std::move(bytes)]() mutable { return std::move(bytes); });
}

void FileWriter::write(std::filesystem::path destination, std::function<std::string()> produce) {
    {
        std::lock_guard lock(mutex_);
        auto waiting = std::find_if(jobs_.begin(), jobs_.end(),
                                    [&](const Job& job) { return job.destination == destination; });
        if (waiting != jobs_.end())
            waiting->produce = std::move(produce);
        else
            jobs_.push_back({std::move(destination), std::move(produce)});
        if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    }
    wake_.notify_one();
}

void FileWriter::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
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
        lock.unlock();
        files::replaceAtomically(job.destination, job.produce());
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
}
