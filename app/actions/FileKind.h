#pragma once
#include <filesystem>
#include <string>

enum class FileKind { image, pdf, document, video, audio, other };

// The kind of a file by its extension; only a ".ts" file is read, to tell a transport stream
// from a translation.
FileKind fileKind(const std::filesystem::path& file);

// "Report.rtfd/" names the package itself: without the trailing separators its extension, its
// name and the folder it sits in read as they do for "Report.rtfd".
std::filesystem::path withoutTrailingSeparators(std::filesystem::path file);
