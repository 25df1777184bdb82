#pragma once
#include <filesystem>

// Whether a media file opens and its first sound track that a decoder reads gives any sound at or
// after the file's start (it decodes up to the first such frame); never fails.
bool hasSoundTrack(const std::filesystem::path& input);
