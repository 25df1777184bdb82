#pragma once
#include <filesystem>

// Whether a media file opens and holds at least one sound track. Reads only the container's
// headers (and as much of the streams as it takes to identify them); never fails.
bool hasSoundTrack(const std::filesystem::path& input);
