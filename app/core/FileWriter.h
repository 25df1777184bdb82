#pragma once
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Writes whole files atomically (temporary file, flush, rename) on a thread of its own, so that
// saves never make the main thread wait on the disk. Writes happen in the order they were asked; a
// write to a path that still waits its turn takes that turn with the newer content, so a burst of
// saves of one file writes the last one. Safe from any thread.
//
// A write that fails (a full disk, a folder that can't be written) leaves the file as it was and is
// kept: it is made again when the next write is asked for, of any file, and at flush(), unless a
// newer write of the same file took its place. Nothing is reported.
//
// A file that its owner could not use (it does not parse, or can't be read) is never replaced unseen:
// after keepAsideBeforeReplacing() the next write of it first renames the file there to a free name
// beside it ("defaults (unreadable).json"), says so once on standard error, and is not made when the
// rename fails.
//
// The stores hand finished bytes through the process's shared writer; the user defaults own a writer
// and hand a producer, which runs on the writer's thread when the turn comes, so that the JSON of the
// whole defaults is made once per burst of changes and off the main thread.
class FileWriter {
public:
    // Permissions of the files written, less the umask.
    static constexpr unsigned everyoneReads = 0644;
    static constexpr unsigned ownerOnly = 0600;

    FileWriter() = default;
    // Finishes every write asked for, then ends the thread.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void write(std::filesystem::path destination, std::string bytes, unsigned mode = everyoneReads);
    // `produce` runs on the writer's thread when the write's turn comes and gives the bytes; a failed
    // write that is made again calls it again.
    void write(std::filesystem::path destination, std::function<std::string()> produce,
               unsigned mode = everyoneReads);
    // Before `destination` is next replaced, the file there is renamed to "<stem> (<label>)<ext>"
    // (or " 2", " 3"… when taken).
    void keepAsideBeforeReplacing(const std::filesystem::path& destination, std::string label);
    // The file there is fine again (it was fixed from outside): it is replaced as usual.
    void forgetKeepingAside(const std::filesystem::path& destination);
    // Waits until every write asked for so far has been made or has failed, then tries the failed
    // ones once more and waits for them too: at quit, and in tests.
    void flush();
    // Whether nothing waits to be written and nothing is being written (failed writes waiting for
    // the next try do not count).
    bool idle() const;

    // The one writer the stores share.
    static FileWriter& shared();

private:
    struct Job {
        std::filesystem::path destination;
        std::function<std::string()> produce;
        // The bytes a failed try made, kept for the next try when there is no producer to ask again.
        std::optional<std::string> bytes;
        unsigned mode = everyoneReads;
    };
    void enqueue(Job job);
    void retryFailed();
    bool make(Job& job);
    void work();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::deque<Job> failed_;
    std::map<std::filesystem::path, std::string> keepAside_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_; // started with the first write
};
