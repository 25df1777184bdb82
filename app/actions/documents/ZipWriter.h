#pragma once
#include <deque>
#include <filesystem>
#include <string>

struct zip;

// Builds a new zip archive at a path that must not exist yet. Nothing is complete on disk until
// `finish` returns; a writer dropped before that discards the archive.
class ZipWriter {
public:
    explicit ZipWriter(const std::filesystem::path& file);
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Adds one deflated entry. Throws std::runtime_error.
    void add(const std::string& name, std::string bytes);
    // Writes the archive out. Throws std::runtime_error.
    void finish();

private:
    zip* archive_ = nullptr;
    // libzip reads the entries' bytes only when the archive is written, so they live here until then.
    std::deque<std::string> contents_;
};
