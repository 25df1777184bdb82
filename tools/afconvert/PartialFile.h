#pragma once
#include <filesystem>

// The output while it is being written: a hidden name beside the destination, moved into place
// only once complete and never over a file that exists, and removed on every other end (including
// the signals that usually end a process) so that no half-written output is ever left behind.
class PartialFile {
public:
    // Fails when the destination exists already.
    explicit PartialFile(const std::filesystem::path& destination);
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    const std::filesystem::path& path() const { return partial_; }
    // Moves the finished file to its destination; throws Failure when that is not possible.
    void commit();

private:
    std::filesystem::path destination_;
    std::filesystem::path partial_;
    bool committed_ = false;
};
