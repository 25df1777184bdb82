#pragma once
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Writes whole files atomically (temporary file, flush, rename) on a thread of its own, so that
// saves never make the main thread wait on the disk. Writes happen in the order they were asked; a
// write to a path that still waits its turn takes that turn with the newer content, so a burst of
// saves of one file writes the last one. A failed write leaves the file as it was and is not
// reported or retried. Safe from any thread.
//
// The stores hand finished bytes through the process's shared writer; the user defaults own a writer
// and hand a producer, which runs on the writer's thread when the turn comes, so that the JSON of the
// whole defaults is made once per burst of changes and off the main thread.
class FileWriter {
public:
    FileWriter() = default;
    // Finishes every write asked for, then ends the thread.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void write(std::filesystem::path destination, std::string bytes);
    // `produce` runs on the writer's thread when the write's turn comes and gives the bytes.
    void write(std::filesystem::path destination, std::function<std::string()> produce);
    // Waits until every write asked for so far has been made or has failed: at quit, and in tests.
    void flush();
    // Whether nothing waits to be written and nothing is being written.
    bool idle() const;

    // The one writer the stores share.
    static FileWriter& shared();

private:
    struct Job {
        std::filesystem::path destination;
        std::function<std::string()> produce;
    };
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_; // started with the first write
};
