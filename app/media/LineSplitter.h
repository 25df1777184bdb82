#pragma once
#include <cstddef>
#include <functional>
#include <string>

// Cuts a byte stream into lines at line feeds. Bytes after the last line feed wait for the next
// delivery; a line has no length limit (artwork lines run to megabytes).
class LineSplitter {
public:
    using Line = std::function<void(std::string&& line)>;

    // Hands every line that `data` completes to `line`, in order, without its line feed.
    void feed(const char* data, size_t size, const Line& line);
    // Bytes of an unfinished line.
    const std::string& pending() const { return pending_; }

private:
    std::string pending_;
};
