#pragma once
#include <filesystem>
#include <string>

enum class FileKind { image, pdf, document, video, audio, other };

// The kind of a file by its extension alone; never reads the file.
FileKind fileKind(const std::filesystem::path& file);

std::string toString(FileKind kind);
