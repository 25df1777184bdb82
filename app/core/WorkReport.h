#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What a conversion running in a child process tells the process that started it, one line at a
// time: how far it has got, that it is still working, which temporary files it is writing (so
// they can be removed if it dies), and how it ended. Without a sink installed (an ordinary run)
// every report is dropped.
namespace work_report {

// The environment variable that hands a child the number of the descriptor to write its lines to.
inline constexpr const char* descriptorVariable = "QUILLABY_PROGRESS_FD";
// The variable that hands a child the process id of the process that started it: the child ends
// when that process ends, however it ends.
inline constexpr const char* parentVariable = "QUILLABY_PARENT_PID";

// Where the lines go; installed once by the child's entry, before the conversion starts.
void install(std::function<void(const std::string& line)> sink);

void progress(double fraction);
// A sign of life from a loop that reports no fraction: a page read, an image recompressed.
void alive();
// A file or folder about to be written that is not yet the result.
void temporary(const std::filesystem::path& path);
void results(const std::vector<std::filesystem::path>& paths);
void failed(const std::string& message);

// One report line, read back by the parent.
struct Line {
    enum class Kind { progress, alive, temporary, result, failed } kind;
    double fraction = 0;
    std::string text; // the path or the message
};
std::optional<Line> parse(const std::string& line);

// Paths and messages may hold line breaks; a line keeps them escaped.
std::string escape(const std::string& text);
std::string unescape(const std::string& text);
} // namespace work_report
