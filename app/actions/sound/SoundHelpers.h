#pragma once
#include <filesystem>
#include <optional>

// The two encoders sound conversion hands its work to, both in the bundle's helpers folder.

// The LAME MP3 encoder: Helpers/lame, only when an executable file is there. Looked up on every
// call, so a helper added or removed while the application runs is seen at once.
std::optional<std::filesystem::path> lamePath();

// The audio converter helper (tools/afconvert): Helpers/afconvert. Not checked here: a missing
// helper fails when it is started, with the system's description.
std::filesystem::path afconvertPath();
